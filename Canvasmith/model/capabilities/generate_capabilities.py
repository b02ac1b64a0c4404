#!/usr/bin/env python3
"""Writes the three long capability files of the program editor beside this
script: Page.xml (the shape of a stored page with its ranges and words) and
the two size tables ProgramDynamicCap.xml and WinDynamicCap.xml. The output
is committed; run this again after changing a table below."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Landscape (1920*1080, 3840*2160) and portrait (1080*1920, 2160*3840) rows:
# class, kind, maxWinNum, landscape min, landscape default, portrait min, portrait default.
SIZES = [
    ("static", "picture", 16, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("static", "audio", 1, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("static", "video", 4, (120, 120), (800, 800), (120, 120), (1137, 360)),
    ("static", "document", 16, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("static", "ppt", 16, (120, 120), (800, 600), (120, 120), (800, 600)),
    ("static", "doc", 16, (120, 120), (800, 600), (120, 120), (800, 600)),
    ("static", "excel", 16, (120, 120), (800, 600), (120, 120), (800, 600)),
    ("static", "pdf", 1, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("static", "web", 2, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("static", "app", 1, (1920, 1920), (1920, 1920), (1920, 1920), (1920, 1920)),
    ("dynamic", "call", 16, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("dynamic", "dynamicPic", 16, (120, 120), (800, 800), (120, 120), (800, 600)),
    ("dynamic", "realStream", 4, (120, 120), (800, 800), (120, 120), (1137, 360)),
    ("dynamic", "capturePic", 16, (640, 640), (800, 800), (640, 360), (800, 360)),
    ("dynamic", "picUrl", 16, (640, 640), (800, 800), (640, 640), (800, 800)),
    ("other", "clock", 1, (200, 150), (800, 605), (200, 150), (1067, 340)),
    ("other", "weather", 1, (200, 150), (300, 889), (200, 150), (533, 500)),
    ("other", "countdown", 16, (120, 120), (800, 800), (120, 120), (800, 800)),
    ("other", "localInput", 4, (640, 640), (800, 800), (360, 1137), (800, 1137)),
    ("other", "hyperlinkBtn", 16, (120, 120), (200, 178), (120, 100), (356, 100)),
    ("other", "event", 1, (640, 640), (800, 800), (360, 360), (800, 1137)),
]

BASE_RESOLUTIONS = [(1920, 1080, False), (1080, 1920, True), (3840, 2160, False), (2160, 3840, True)]

PROGRAM_TYPES = [(1, "normal", "false", None), (2, "decode", "false", {"app", "picUrl"}), (3, "touch", "true", None)]

KIND_ELEMENT = {"static": "staticMaterialType", "dynamic": "dynamicType", "other": "otherType"}

# Window kinds that exclude each other on one page, and the one group with a size.
APP = ("static", "app")
MUTE_LISTS = [(None, [APP, k]) for k in [
    ("static", "picture"), ("static", "audio"), ("static", "video"), ("static", "document"), ("static", "pdf"),
    ("static", "web"), ("dynamic", "call"), ("dynamic", "dynamicPic"), ("dynamic", "realStream"),
    ("dynamic", "capturePic"), ("other", "clock"), ("other", "weather"), ("other", "countdown"),
    ("other", "localInput"), ("other", "hyperlinkBtn")]] + [
    (None, [("static", "video"), ("static", "audio")]),
    (None, [("static", "audio"), ("dynamic", "realStream")]),
    (None, [("static", "audio"), ("other", "localInput")]),
    (4, [("static", "video"), ("dynamic", "realStream"), ("other", "localInput")]),
]


class Writer:
    def __init__(self):
        self.lines = ['<?xml version="1.0" encoding="UTF-8"?>']
        self.depth = 0

    def leaf(self, name, text=None, **attributes):
        attrs = "".join(' %s="%s"' % (k.rstrip("_"), v) for k, v in attributes.items())
        pad = "    " * self.depth
        if text is None:
            self.lines.append("%s<%s%s/>" % (pad, name, attrs))
        else:
            self.lines.append("%s<%s%s>%s</%s>" % (pad, name, attrs, text, name))

    def open(self, name, **attributes):
        attrs = "".join(' %s="%s"' % (k, v) for k, v in attributes.items())
        self.lines.append("%s<%s%s>" % ("    " * self.depth, name, attrs))
        self.depth += 1

    def close(self, name):
        self.depth -= 1
        self.lines.append("%s</%s>" % ("    " * self.depth, name))

    def save(self, file_name):
        with open(os.path.join(HERE, file_name), "w", encoding="ascii", newline="\n") as out:
            out.write("\n".join(self.lines) + "\n")


# --- Page.xml -------------------------------------------------------------

def position(w):
    w.open("Position")
    w.leaf("positionX", min="0", max="1919")
    w.leaf("positionY", min="0", max="1919")
    w.leaf("height", min="1", max="1920")
    w.leaf("width", min="1", max="1920")
    w.close("Position")


def colour(w, name, rgb="0"):
    w.open(name)
    w.leaf("RGB", rgb)
    w.close(name)


def text_block(w, name, low, high, enabled="true", rgb="0", extra=None):
    w.open(name)
    w.leaf("enabled", enabled)
    if extra:
        extra(w)
    w.leaf("fontSize", min=str(low), max=str(high))
    colour(w, "FontColor", rgb)
    colour(w, "BackColor", rgb)
    position(w)
    w.close(name)


def write_page():
    w = Writer()
    w.open("Page", version="2.0")
    w.leaf("id", "1")
    w.open("PageBasicInfo")
    w.leaf("pageName", max="64")
    colour(w, "BackgroundColor")
    w.leaf("playDurationMode", opt="selfDefine,auto,loop")
    w.leaf("playDuration", min="10", max="604800", default="60")
    w.leaf("playCount", min="1", max="999999")
    w.leaf("backgroundPic", "1")
    w.close("PageBasicInfo")

    w.open("WindowsList", size="16")
    w.open("Windows")
    w.leaf("id", "1")
    position(w)
    w.leaf("layerNo", min="1", max="16")
    w.open("WinMaterialInfo")
    w.leaf("materialType", opt="static,dynamic,other")
    w.leaf("staticMaterialType", opt="picture,audio,video,document,pdf,web,app")
    w.leaf("dynamicType", opt="web,call,dynamicPic,realStream,capturePic")
    w.leaf("otherType", opt="clock,weather,countdown,localInput,hyperlinkBtn")
    w.close("WinMaterialInfo")
    w.open("TouchProperty")
    w.leaf("windType", opt="popup,page")
    w.leaf("hyperlinkType", opt="window,page")
    w.leaf("windowId", "1")
    w.leaf("pageId", "1")
    w.close("TouchProperty")

    w.open("PlayItemList", size="256")
    w.open("PlayItem")
    w.leaf("id", "1")
    w.leaf("materialNo", "1")
    w.leaf("inputChannel", min="1", max="4")
    w.open("PlayDuration")
    w.leaf("durationType", opt="materialTime,selfDefine")
    w.leaf("duration", min="10", max="604800", default="60")
    w.close("PlayDuration")
    w.open("CharactersEffect")
    w.leaf("fontSize", min="10", max="400")
    colour(w, "FontColor")
    colour(w, "BackColor")
    w.leaf("backTransparent", min="0", max="255")
    w.leaf("scrollDirection", opt="left,right,up")
    w.leaf("scrollSpeed", min="1", max="9")
    w.close("CharactersEffect")
    w.leaf("switchEffect", opt="none,random,rightInLeftOut,leftInRightOut,bottomInTopOut,topInBottomOut,"
           "fadeInFadeOut,middleExit,topPop,rightBottomIn,leftTopIn,horizontalOpen,verticalOpen")
    w.leaf("pageTime", min="10", max="60")
    w.close("PlayItem")
    w.close("PlayItemList")

    for name in ("enabledAudio", "enableHide", "enableLock"):
        w.leaf(name, opt="true,false")

    w.open("AppWindow")
    w.open("WindowInfoList", size="1")
    w.open("WindowInfo")
    w.leaf("id", "0")
    w.leaf("materialNo", "0")
    w.close("WindowInfo")
    w.close("WindowInfoList")
    w.close("AppWindow")

    w.open("Call")
    w.leaf("tableRow", min="1", max="20")
    w.leaf("tableColumn", min="1", max="20")
    w.leaf("tableDirection", opt="vertical,horizontal")
    w.leaf("tableType", opt="template1,template2,template3,template4,template5,template6")
    w.leaf("backPicId", "0")
    w.leaf("alignType", opt="left,right,middle")
    w.leaf("refreshDirection", opt="upTodown,downToup,leftToright,rightToleft")
    w.open("HeadDataList")
    w.open("HeadData")
    w.leaf("id", "0")
    w.leaf("data", min="1", max="32")
    w.close("HeadData")
    w.close("HeadDataList")
    w.open("ItemStyleList")
    w.open("ItemStyle")
    w.leaf("id", "0")
    w.leaf("width", min="1", max="100")
    w.leaf("fontSize", min="30", max="100")
    colour(w, "FontColor")
    colour(w, "BackColor")
    w.close("ItemStyle")
    w.close("ItemStyleList")
    w.close("Call")

    w.open("DynamicPic")
    w.leaf("materialNo", "0")
    w.leaf("backPicId", "0")
    w.close("DynamicPic")

    w.open("CapturePic")
    w.leaf("backPicId", "0")
    w.leaf("ipcMaterialNo", "0")
    w.leaf("cancelType", opt="auto,manual")
    w.leaf("duration", min="10", max="604800", default="60")
    w.close("CapturePic")

    w.open("ClockParam")
    w.leaf("backPicId", "0")
    w.open("ClockIcon")
    w.leaf("enabled", "true")
    w.leaf("type", opt="clock1,clock2,clock3,clock4,clock5,clock6")
    position(w)
    w.close("ClockIcon")
    for name in ("YmdParam", "HmsParam", "WeekParam"):
        text_block(w, name, 30, 400)
    w.close("ClockParam")

    w.open("WeatherParam")
    w.leaf("backPicId", "0")
    w.open("WeatherIcon")
    w.leaf("enabled", "true")
    position(w)
    w.close("WeatherIcon")
    for name in ("Date", "Temperature", "WeatherContent", "City", "Humidity", "AirQuality"):
        text_block(w, name, 30, 400)
    text_block(w, "UpdateTime", 30, 400, extra=lambda w: w.leaf("updateInterval", min="10", max="1440"))
    text_block(w, "Wind", 30, 400)
    w.close("WeatherParam")

    w.open("Countdown")
    w.leaf("endTime", "20160128T000000+8")
    w.leaf("timeUnit", opt="year,month,day,week,hour,minute,second")
    w.leaf("backPicId", "1")
    w.open("TimeFontCfg")
    w.leaf("fontSize", min="30", max="400")
    w.leaf("enabled", "true")
    colour(w, "FontColor")
    position(w)
    w.close("TimeFontCfg")
    w.close("Countdown")

    w.leaf("localInputNo", opt="VGA,HDMI")

    w.open("HyperlinkBtn")
    w.leaf("backPicId", "0")
    w.leaf("hyperlinkType", opt="window,page")
    w.leaf("pageId", "0")
    w.leaf("windowId", "0")
    w.close("HyperlinkBtn")

    # In the event parameters "enabled", "RGB" and "backPicId" carry no value.
    w.open("EventParam")
    w.open("EventResourceList", size="")
    w.open("EventResource")
    w.leaf("ipVersion", opt="v4")
    w.leaf("ipAddress")
    w.leaf("ipv6Address")
    w.leaf("portNo", max="65535")
    w.leaf("userName", min="1", max="16")
    w.leaf("passWord", min="1", max="16")
    w.close("EventResource")
    w.close("EventResourceList")
    w.leaf("backPicId")
    text_block(w, "Title", 10, 400, enabled="", rgb="")
    w.open("PeopleCounting")
    w.leaf("maxPeopleNumber", min="1", max="99999999")
    w.leaf("supportChangeByPeople", opt="backPicId,prompt,peopleIcon,availablePeopleNumber")
    w.open("Prompt")
    w.leaf("enabled")
    w.leaf("fontSize", min="10", max="400")
    position(w)
    w.close("Prompt")
    w.open("PeopleIcon")
    w.leaf("enabled")
    position(w)
    w.close("PeopleIcon")
    for name in ("InsidePeopleTitle", "InsidePeopleNumber", "AvailablePeopleTitle"):
        text_block(w, name, 10, 400, enabled="", rgb="")
    w.open("AvailablePeopleNumber")
    w.leaf("enabled")
    w.leaf("fontSize", min="10", max="400")
    position(w)
    w.close("AvailablePeopleNumber")
    w.close("PeopleCounting")
    text_block(w, "Mask", 10, 400, enabled="", rgb="")
    w.close("EventParam")

    w.close("Windows")
    w.close("WindowsList")
    w.close("Page")
    for i, line in enumerate(w.lines):
        w.lines[i] = line.replace("<enabled></enabled>", "<enabled/>").replace("<RGB></RGB>", "<RGB/>")
    w.save("Page.xml")


# --- Size tables ----------------------------------------------------------

def material_info(w, kind, all_four):
    material, word = kind
    w.open("WinMaterialInfo")
    w.leaf("materialType", material)
    for cls in ("static", "dynamic", "other"):
        if cls == material:
            w.leaf(KIND_ELEMENT[cls], word)
        elif all_four:
            w.leaf(KIND_ELEMENT[cls])
    w.close("WinMaterialInfo")


def win_cap_list(w, rows):
    w.open("WinCapList")
    for width, height, portrait in BASE_RESOLUTIONS:
        w.open("WinCap")
        w.leaf("id", "0")
        w.open("BaseRes")
        w.leaf("resWidth", str(width))
        w.leaf("resHeight", str(height))
        w.close("BaseRes")
        w.open("WinSizeList")
        for row in rows:
            material, kind, max_num = row[0], row[1], row[2]
            minimum, default = (row[5], row[6]) if portrait else (row[3], row[4])
            w.open("WinSize")
            w.leaf("id", "0")
            material_info(w, (material, kind), all_four=False)
            w.leaf("maxWinNum", str(max_num))
            w.leaf("width", min=str(minimum[0]), max="1920")
            w.leaf("height", min=str(minimum[1]), max="1920")
            w.open("DefaultSize")
            w.leaf("defaultWidth", str(default[0]))
            w.leaf("defaultHeight", str(default[1]))
            w.close("DefaultSize")
            w.close("WinSize")
        w.close("WinSizeList")
        w.close("WinCap")
    w.close("WinCapList")


def write_program_dynamic_cap():
    w = Writer()
    w.open("ProgramDynamicCap", version="2.0")
    w.open("ProgramCapList")
    for cap_id, program_type, touch, left_out in PROGRAM_TYPES:
        w.open("ProgramCap")
        w.leaf("id", str(cap_id))
        w.leaf("programType", program_type)
        w.leaf("maxPageNum", "32")
        w.leaf("maxTotalMaterialNum", "512")
        w.leaf("maxWinNum", "16")
        w.leaf("maxMaterialNum", "256")
        w.leaf("isSupportTouch", touch)
        win_cap_list(w, [row for row in SIZES if not left_out or row[1] not in left_out])
        w.close("ProgramCap")
    w.close("ProgramCapList")
    w.close("ProgramDynamicCap")
    w.save("ProgramDynamicCap.xml")


def window_dynamic_rows():
    rows = []
    for row in SIZES:
        material, kind = row[0], row[1]
        if kind == "event":
            continue
        if kind in ("video", "realStream"):
            row = (material, kind, row[2], (640, 640), row[4], (1137, 360), row[6])
        elif kind == "app":
            row = (material, kind, row[2], (120, 120), (800, 800), (120, 120), (800, 800))
        rows.append(row)
    return rows


def write_win_dynamic_cap():
    w = Writer()
    w.open("WinDynamicCap", version="2.0")
    win_cap_list(w, window_dynamic_rows())
    w.open("MuteWinList")
    for size, kinds in MUTE_LISTS:
        if size is None:
            w.open("WinList")
        else:
            w.open("WinList", size=str(size))
        for kind in kinds:
            material_info(w, kind, all_four=True)
        w.close("WinList")
    w.close("MuteWinList")
    w.close("WinDynamicCap")
    w.save("WinDynamicCap.xml")


if __name__ == "__main__":
    write_page()
    write_program_dynamic_cap()
    write_win_dynamic_cap()
