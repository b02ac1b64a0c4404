// Sizes of the in-process records on this (64-bit) build, checked so that a
// change to a public record is always deliberate.
#include <Fieldutil/Fieldutil.h>

#include <cstddef>

// Emits no code: each declaration is a static_assert, so a wrong size or offset stops the build.
// Sizes catch an added, removed or widened field, while offsets catch a move that leaves the total
// unchanged. The pointer check comes first because the numbers below count 8 bytes for a pointer.
static_assert(sizeof(void *) == 8, "the records are laid out for 64-bit builds");
static_assert(sizeof(NET_HTTPSERVER_DATA) == 32, "NET_HTTPSERVER_DATA");
static_assert(offsetof(NET_HTTPSERVER_DATA, dwEvent) == 4, "NET_HTTPSERVER_DATA.dwEvent");
static_assert(sizeof(NET_HTTPSERVER_LISTEN_PARAM) == 176, "NET_HTTPSERVER_LISTEN_PARAM");
static_assert(offsetof(NET_HTTPSERVER_LISTEN_PARAM, wPort) == 132, "NET_HTTPSERVER_LISTEN_PARAM.wPort");
static_assert(offsetof(NET_HTTPSERVER_LISTEN_PARAM, dwTimeoutMs) == 148, "NET_HTTPSERVER_LISTEN_PARAM.dwTimeoutMs");
static_assert(sizeof(NET_HTTPSERVER_LISTEN_PARAM_EX) == 280, "NET_HTTPSERVER_LISTEN_PARAM_EX");
// Equal offsets mean that the same number of bytes comes before pUserData in both records; no
// other field is compared.
static_assert(offsetof(NET_HTTPSERVER_LISTEN_PARAM_EX, pUserData) == offsetof(NET_HTTPSERVER_LISTEN_PARAM, pUserData),
              "the TLS listen record begins with the plain one's fields");
// 4798 is even but no multiple of 4, so the record's alignment is at most 2; an ordinary uint32_t
// member would raise it and pad the size.
static_assert(sizeof(NET_HTTPSERVER_REQUEST_INFO) == 4798, "NET_HTTPSERVER_REQUEST_INFO");
static_assert(offsetof(NET_HTTPSERVER_REQUEST_INFO, byMethod) == 2048, "NET_HTTPSERVER_REQUEST_INFO.byMethod");
static_assert(sizeof(NET_HTTPSERVER_MIME_UNIT) == 880, "NET_HTTPSERVER_MIME_UNIT");
static_assert(offsetof(NET_HTTPSERVER_MIME_UNIT, szName) == 64, "NET_HTTPSERVER_MIME_UNIT.szName");
static_assert(offsetof(NET_HTTPSERVER_MIME_UNIT, szFileName) == 320, "NET_HTTPSERVER_MIME_UNIT.szFileName");
static_assert(offsetof(NET_HTTPSERVER_MIME_UNIT, dwDataLength) == 864, "NET_HTTPSERVER_MIME_UNIT.dwDataLength");
static_assert(sizeof(NET_UTILS_MIME_UNIT) == 576, "NET_UTILS_MIME_UNIT");
static_assert(offsetof(NET_UTILS_MIME_UNIT, dwContentLength) == 544, "NET_UTILS_MIME_UNIT.dwContentLength");
static_assert(sizeof(NET_HTTPCLIENT_EXCHANGE) == 48, "NET_HTTPCLIENT_EXCHANGE");
