#pragma once

// Words about materials, the media that program windows play. Program
// documents, capability files and commands use exactly these words, letter
// case included. Every unit that includes this header has its own copies.

#include <string>
#include <vector>

namespace MaterialVocabulary {

// Material classes of a window (materialType).
static const std::string MATERIAL_CLASS_STATIC = "static";
static const std::string MATERIAL_CLASS_DYNAMIC = "dynamic";
// Windows that are neither: clocks, countdowns, buttons, weather, ...
static const std::string MATERIAL_CLASS_OTHER = "other";

// Types of a stored (static) material.
static const std::string STATIC_TYPE_PICTURE = "picture";
static const std::string STATIC_TYPE_FLASH = "flash";
static const std::string STATIC_TYPE_AUDIO = "audio";
static const std::string STATIC_TYPE_VIDEO = "video";
static const std::string STATIC_TYPE_DOCUMENT = "document";
static const std::string STATIC_TYPE_PDF = "pdf";
static const std::string STATIC_TYPE_WEB = "web";
static const std::string STATIC_TYPE_APP = "app";

// Types of a dynamic material.
static const std::string DYNAMIC_TYPE_REAL_STREAM = "realStream";
static const std::string DYNAMIC_TYPE_WEB = "web";
static const std::string DYNAMIC_TYPE_PIC_URL = "picUrl";
static const std::string DYNAMIC_TYPE_GENERAL_DATA = "generalData";

// The two kinds of source of a real-time stream.
static const std::string STREAM_SOURCE_STREAM_MEDIA = "streamMedia";
static const std::string STREAM_SOURCE_NORMAL_IPC = "normalIPC";

// Further material kinds.
static const std::string MATERIAL_KIND_LIVE_VIDEO = "liveVideo";
static const std::string MATERIAL_KIND_CAPTURE = "capture";
static const std::string MATERIAL_KIND_POP_PIC = "popPic";
static const std::string MATERIAL_KIND_CALL = "call";

// Transport of a stream: TCP, UDP, multicast.
static const std::string TRANSPORT_TCP = "tcp";
static const std::string TRANSPORT_UDP = "udp";
static const std::string TRANSPORT_MCAST = "mcast";

// Which stream of a source.
static const std::string STREAM_MAIN = "main";
static const std::string STREAM_SUB = "sub";
static const std::string STREAM_THIRD = "third";

// Lists; extensions are lower case without the dot. Flash has none.
static const std::vector<std::string> MATERIAL_TYPE_LIST = {
    STATIC_TYPE_PICTURE,  STATIC_TYPE_FLASH, STATIC_TYPE_AUDIO, STATIC_TYPE_VIDEO,
    STATIC_TYPE_DOCUMENT, STATIC_TYPE_PDF,   STATIC_TYPE_WEB,   STATIC_TYPE_APP};
static const std::vector<std::string> PICTURE_EXTENSION_LIST = {"bmp", "gif", "jpg", "png"};
static const std::vector<std::string> AUDIO_EXTENSION_LIST = {"mp3", "wav", "wma"};
static const std::vector<std::string> VIDEO_EXTENSION_LIST = {"rm",  "rmvb", "asf", "avi", "mpg", "3gp",
                                                              "mov", "mkv",  "wmv", "flv", "mp4"};
static const std::vector<std::string> DOCUMENT_EXTENSION_LIST = {"txt"};
static const std::vector<std::string> PDF_EXTENSION_LIST = {"pdf"};
static const std::vector<std::string> WEB_EXTENSION_LIST = {"html", "htm"};
static const std::vector<std::string> APP_EXTENSION_LIST = {"apk"};
static const std::vector<std::string> DYNAMIC_TYPE_LIST = {"web", "realStream", "generalData", "picUrl"};
static const std::vector<std::string> STREAM_SOURCE_LIST = {STREAM_SOURCE_STREAM_MEDIA, STREAM_SOURCE_NORMAL_IPC};
static const std::vector<std::string> TRANSPORT_LIST = {TRANSPORT_TCP, TRANSPORT_UDP, TRANSPORT_MCAST};
static const std::vector<std::string> STREAM_LIST = {STREAM_MAIN, STREAM_SUB, STREAM_THIRD};

} // namespace MaterialVocabulary
