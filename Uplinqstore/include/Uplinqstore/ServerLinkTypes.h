// Records of the server links (CoreBase_CreateServerLink and friends):
// in-process records with natural 64-bit layout.
#pragma once

#include <cstdint>

struct SERVER_LINK_DATA;

// Called on the accept worker or the UDP receive thread; on the TCP connect
// event a result of 0 refuses the connection.
typedef int (*ServerLinkCallback)(void *pUser, SERVER_LINK_DATA *pData);

struct SERVER_LINK_PARAM
{
    const char *szListenAddr; // IPv4 text (at most 127 characters); empty or null = "0.0.0.0"
    uint16_t wPort;
    uint8_t byProtocol;     // 0 TCP, 1 UDP
    uint8_t byHandOver;     // 1: a TCP connection is handed to the callback once and not served
    uint32_t dwRecvTime;    // ms; 0 = the default receive time
    uint32_t dwIdleTimeout; // TCP: ms without data before a connection ends; 0 = the library's setting
    uint32_t dwSendBufFactor;
    uint32_t dwRecvBufFactor;
    ServerLinkCallback fnCallback;
    void *pUserData;
};

enum tagServerLinkEvent : uint32_t
{
    SERVER_LINK_EVENT_CONNECT = 0, // TCP: new connection; UDP: datagram
    SERVER_LINK_EVENT_DATA = 1,
    SERVER_LINK_EVENT_CLOSED = 2,
};

struct SERVER_LINK_DATA
{
    uint32_t dwEvent;
    uint32_t dwProtocol;    // 0 TCP, 1 UDP
    int32_t iPreviewHandle; // TCP: -1 on connect; the callback may set it there
    int32_t iIndex;         // TCP connection index 0..4095
    char szPeerAddr[128];   // peer address (UDP datagrams; TCP connect event too)
    uint16_t wPeerPort;
    const char *pData; // valid only during the call
    uint32_t dwLength;
    uint32_t dwStatus; // 0 data, 10 receive time ran out, 9 socket error, 73 peer closed
    int32_t iSocket;   // TCP: the connection's socket
};

struct INTER_LINK_MSG
{
    void *pPointer; // UDP send: the peer address text
    uint16_t wPort; // UDP send: the peer port
    int32_t iIndex;
    int32_t iAcceptSocket;
    uint8_t byRes[16];
    const char *pData;
    uint32_t dwDataLen;
    int32_t iSocket; // TCP send: the connection socket from the callback record
};
