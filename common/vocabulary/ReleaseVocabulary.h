#pragma once

// Words naming the settings of a release and the control of terminals.
// Program and schedule documents, capability files and terminal commands
// use exactly these words, letter case included. Some words appear in two
// groups as separate constants. Every unit that includes this header has
// its own copies.

#include <string>

namespace ReleaseVocabulary {

// IP version of an address (ipVersion).
static const std::string IP_V4 = "v4";
static const std::string IP_V6 = "v6";
static const std::string IP_DUAL = "dual";

// Transport of a stream: TCP, UDP, multicast.
static const std::string TRANSPORT_TCP = "tcp";
static const std::string TRANSPORT_UDP = "udp";
static const std::string TRANSPORT_MCAST = "mcast";

// Which stream of a source.
static const std::string STREAM_MAIN = "main";
static const std::string STREAM_SUB = "sub";
static const std::string STREAM_THIRD = "third";

// Class of a window's material (materialType).
static const std::string MATERIAL_CLASS_STATIC = "static";
static const std::string MATERIAL_CLASS_DYNAMIC = "dynamic";

// Approval state of a schedule (approveState).
static const std::string APPROVE_APPROVED = "approved";
static const std::string APPROVE_NOT_PASS = "notPass";
static const std::string APPROVE_NOT_APPROVE = "notApprove";

// Whether a schedule is shared (shareProperty).
static const std::string SHARE_PUBLIC = "public";
static const std::string SHARE_PRIVATE = "private";

// Type of a stored material.
static const std::string MATERIAL_TYPE_PICTURE = "picture";
static const std::string MATERIAL_TYPE_FLASH = "flash";
static const std::string MATERIAL_TYPE_AUDIO = "audio";
static const std::string MATERIAL_TYPE_VIDEO = "video";
static const std::string MATERIAL_TYPE_DOCUMENT = "document";
static const std::string MATERIAL_TYPE_PPT = "ppt";
static const std::string MATERIAL_TYPE_DOC = "doc";
static const std::string MATERIAL_TYPE_EXCEL = "excel";
static const std::string MATERIAL_TYPE_PDF = "pdf";
static const std::string MATERIAL_TYPE_WEB = "web";
static const std::string MATERIAL_TYPE_APP = "app";

// Extensions of material files, lower case without the dot: pictures, archives,
// flash, audio, video, text, presentations, documents, spreadsheets, pdf, web
// pages and apps.
static const std::string EXTENSION_BMP = "bmp";
static const std::string EXTENSION_JPG = "jpg";
static const std::string EXTENSION_PNG = "png";
static const std::string EXTENSION_GIF = "gif";
static const std::string EXTENSION_RAR = "rar";
static const std::string EXTENSION_ZIP = "zip";
static const std::string EXTENSION_TAR = "tar";
static const std::string EXTENSION_GZIP = "gzip";
static const std::string EXTENSION_SWF = "swf";
static const std::string EXTENSION_MP3 = "mp3";
static const std::string EXTENSION_WAV = "wav";
static const std::string EXTENSION_WMA = "wma";
static const std::string EXTENSION_RM = "rm";
static const std::string EXTENSION_RMVB = "rmvb";
static const std::string EXTENSION_ASF = "asf";
static const std::string EXTENSION_AVI = "avi";
static const std::string EXTENSION_MPG = "mpg";
static const std::string EXTENSION_3GP = "3gp";
static const std::string EXTENSION_MOV = "mov";
static const std::string EXTENSION_MKV = "mkv";
static const std::string EXTENSION_WMV = "wmv";
static const std::string EXTENSION_FLV = "flv";
static const std::string EXTENSION_MP4 = "mp4";
static const std::string EXTENSION_TXT = "txt";
static const std::string EXTENSION_PPT = "ppt";
static const std::string EXTENSION_PPTX = "pptx";
static const std::string EXTENSION_DOC = "doc";
static const std::string EXTENSION_DOCX = "docx";
static const std::string EXTENSION_XLS = "xls";
static const std::string EXTENSION_XLSX = "xlsx";
static const std::string EXTENSION_PDF = "pdf";
static const std::string EXTENSION_HTML = "html";
static const std::string EXTENSION_HTM = "htm";
static const std::string EXTENSION_APK = "apk";

// Kinds of dynamic material.
static const std::string DYNAMIC_KIND_WEB = "web";
static const std::string DYNAMIC_KIND_RSS = "rss";
static const std::string DYNAMIC_KIND_REAL_STREAM = "realStream";
static const std::string DYNAMIC_KIND_GENERAL_DATA = "generalData";
static const std::string DYNAMIC_KIND_PIC_URL = "picUrl";

// The two kinds of source of a real-time stream.
static const std::string STREAM_SOURCE_STREAM_MEDIA = "streamMedia";
static const std::string STREAM_SOURCE_NORMAL_IPC = "normalIPC";

// General data.
static const std::string GENERAL_DATA = "generalData";

// "other" is the third material class; "call" to "capturePic" are the editor's
// dynamic types (dynamicType), "clock" to "hyperlinkBtn" its other types (otherType).
static const std::string WINDOW_MATERIAL_OTHER = "other";
static const std::string WINDOW_MATERIAL_CALL = "call";
static const std::string WINDOW_MATERIAL_DYNAMIC_PIC = "dynamicPic";
static const std::string WINDOW_MATERIAL_REAL_STREAM = "realStream";
static const std::string WINDOW_MATERIAL_CAPTURE_PIC = "capturePic";
static const std::string WINDOW_MATERIAL_CLOCK = "clock";
static const std::string WINDOW_MATERIAL_WEATHER = "weather";
static const std::string WINDOW_MATERIAL_COUNTDOWN = "countdown";
static const std::string WINDOW_MATERIAL_LOCAL_INPUT = "localInput";
static const std::string WINDOW_MATERIAL_HYPERLINK_BTN = "hyperlinkBtn";

// Local video inputs of a terminal (localInputNo).
static const std::string LOCAL_INPUT_VGA = "VGA";
static const std::string LOCAL_INPUT_HDMI = "HDMI";

// Units of time spans (timeUnit).
static const std::string TIME_UNIT_YEAR = "year";
static const std::string TIME_UNIT_MONTH = "month";
static const std::string TIME_UNIT_DAY = "day";
static const std::string TIME_UNIT_WEEK = "week";
static const std::string TIME_UNIT_HOUR = "hour";
static const std::string TIME_UNIT_MINUTE = "minute";
static const std::string TIME_UNIT_SECOND = "second";

// Kinds of window.
static const std::string WINDOW_KIND_PAGE = "page";
static const std::string WINDOW_KIND_CALL_WIN = "callWin";
static const std::string WINDOW_KIND_WEATHER_WIN = "weatherWin";
static const std::string WINDOW_KIND_CLOCK_WIN = "clockWin";
static const std::string WINDOW_KIND_COUNTDOWN_WIN = "countdownWin";

// Orientation (tableDirection).
static const std::string DIRECTION_VERTICAL = "vertical";
static const std::string DIRECTION_HORIZONTAL = "horizontal";

// Terminal operations and plans.
static const std::string COMMAND_SWITCH_TO_NVR = "switchToNvr";
static const std::string COMMAND_SWITCH_BACK = "switchBack";
static const std::string COMMAND_START_PLAY = "startPlay";
static const std::string COMMAND_STOP_PLAY = "stopPlay";
static const std::string COMMAND_INSERT = "insert";
static const std::string COMMAND_STOP_INSERT = "stopInsert";
static const std::string COMMAND_POWER_ON = "powerOn";
static const std::string COMMAND_POWER_OFF = "powerOff";
static const std::string COMMAND_REBOOT = "reboot";
static const std::string COMMAND_RESTORE_CONFIG = "restoreConfig";
static const std::string COMMAND_PLAN_CTRL = "planCtrl";
static const std::string COMMAND_CANCEL_INSERT = "cancelInsert";
static const std::string COMMAND_PUBLISH_STATE_SHOW = "publishStateShow";
static const std::string COMMAND_PUBLISH_STATE_HIDE = "publishStateHide";
static const std::string COMMAND_SWITCH_PLAN = "switchPlan";
static const std::string COMMAND_VOLUME_PLAN = "volumePlan";
static const std::string COMMAND_INPUT_PLAN = "inputPlan";

} // namespace ReleaseVocabulary
