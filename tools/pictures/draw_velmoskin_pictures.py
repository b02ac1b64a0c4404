#!/usr/bin/env python3
"""Draws the skin plug-in's pictures and writes its twelve resource files
(run from anywhere; no dependencies; the output is the same on every run).

Every picture of the skin's lists under Velmoskin/resources/, flat drawings in
the colours of the dark client: a light glyph on transparent for the normal
state, white on a grey plate when hovered, white on the red accent plate when
pressed or selected, dim grey when disabled. The glyph follows the name
(add, delete, play, stop, power, lock, camera, terminal, ...). Loading.gif is
a 44 x 44 spinner of eight frames. The style sheets under resources/Qss are
written by hand and only listed here.
"""
import math
import os
import re
import struct
import zlib

from pngfile import encode_png, picture_folder

ROOT = picture_folder("Velmoskin/resources")

# The twelve collections: resource file, then its folders (relative to ":/Velmo/") with their files.
COLLECTIONS = [
    ("VelmoskinBusinessIntelligence", {"BusinessIntelligence/Images/BusinessIntelligence": """
        AddCamera.png AddHotzone.png AddMap{,_dis-,_hov-,_nor-,_sel-}.png AddTerminal{_dis-,_hov--,_nor,_sel}.png
        AreaHotABig.png AreaHotASmall.png BackToMap{,_dis,_hov,_nor,_sel-}.png BarChart{,_select}.png CameraBlack.png
        CameraBlue.png CameraGray.png CameraGreen.png CameraRed.png CameraWhite.png CameraYellow.png circle.png
        Decrease.png DeleteMap{,_dis,_hov,_nor,_sel}.png Down.png EditMapBtn{,Selected}.png EMap.png Enlarge.png
        ExportData.png FrameGap.png HideNavigation.png hot_conf{_dis,_hover,_nor,_sel}.png
        hot_ref{_dis,_hover,_nor,_sel}.png Left.png LineChart{,_select}.png MapViewBtn{,Selected}.png Middle.png
        ModifyMap.png ModMap{_dis,_hov,_nor,_sel}.png Move.png pieChar{_nor,_sel}.png Right.png Select.png
        SepHide.png SepShow.png Sheet{,_select}.png ShowNavigation.png TeminalOffline.png terminal.png
        terminal_big.png terminal_big_offLine.png TerminalAddMap.png TerminalAddMap_offLine.png
        TerminalBig_blu--.png TerminalBig_gre-.png TerminalBig_or-.png TerminalBig_red-.png TerminalBig_ye-.png
        TerminalOnline.png u3086.png u3257.png Up.png"""}),
    ("VelmoskinDeviceManagement", {"DeviceManagement/Images/DeviceManagement": """
        add_icon_normal.png bt_right.png cancelInsert{_dis,_hov,_nor,_sel}.png closeadb.png compile.png
        copy_normal.png cutmonitor{,_dis,_hov,_sel}.png delete.png delete_icon_normal.png detailed.png
        DeviceConfig.png edit_icon_normal.png erase.png example_pic.png Green.png Grey.png HidePublishState.png
        home_page.png InputPlanEffect.png InputPlanInvalid.png inputSignalPlanOff{,_dis,_hov,_sel}.png
        inputSignalPlanOn{,_dis,_hov,_sel}.png Insert{,_dis,_hov,_sel}.png ipc{,_dis,_hov,_sel}.png
        message{,_dis,_hov,_sel}.png new.png next_page.png NVRSwitchIn{,_dis,_hov,_sel}.png
        NVRSwitchOut{,_dis,_hov,_sel}.png openadb.png Play.png play{_dis,_hov,_sel}.png poweroff{,_dis,_hov,_sel}.png
        poweron{,_dis,_hov,_sel}.png previous_page.png publish{,_dis,_hov,_sel}.png publish_hide{,_dis,_hov,_sel}.png
        reboot{,_dis,_hov,_sel}.png recoverparam{,_dis,_hov,_sel}.png Red.png refresh.png search.png
        sercher{,_dis,_hov,_sel}.png ShowPublishState.png stopinsert{,_dis,_hov,_sel}.png stopplay{,_dis,_hov,_sel}.png
        terminalconfig{,_dis,_hov,_sel}.png TerminalDisplay.png TerminalDisplayHorizontal.png
        TerminalDisplayVertical.png terminaloperation_icon_active.png terminaloperation_icon_boot.png
        terminaloperation_icon_cancleinstream.png terminaloperation_icon_failure.png
        terminaloperation_icon_instream.png terminaloperation_icon_log.png terminaloperation_icon_play.png
        terminaloperation_icon_reboot.png terminaloperation_icon_remote.png terminaloperation_icon_restore.png
        terminaloperation_icon_screenshot.png terminaloperation_icon_shutdown.png
        terminaloperation_icon_stopinstream.png terminaloperation_icon_text.png terminaloperation_icon_timeout.png
        terminaloperation_icon_volume_on.png terminaloperation_icon_volumeoff.png Timeswitchoff{,_dis,_hov,_sel}.png
        Timeswitchon{,_dis,_hov,_sel}.png trailer_page.png update{,_dis,_hov,_sel}.png volumeoff{,_dis,_hov,_sel}.png
        volumeon{,_dis,_hov,_sel}.png Yellow.png""",
                                       "DeviceManagement/Images/DeviceManagement/animation": "ic_delete_nor.png"}),
    ("VelmoskinLogin", {"Login/Images/Login": """
        btn_blank.png cancel_bgp.png close{_hov,_nor,_sel}.png Info.png left.png Loading.gif loading{,_nor}.png
        login_choose.png login{_hov,_nor,_sel}.png login_line.png logo.png min{_hov,_nor,_sel}.png next.png
        password.png right.png up.png user_inuse.png user_notuse.png username.png"""}),
    ("VelmoskinMainFrame", {"MainFrame/Images/MainFrame": """
        app_close.png app_lock.png app_max.png app_min.png bg_leftnav.png Chinese.png disk_icon_back_normal.png
        disk_icon_backup_normal.png disk_icon_backupset_normal.png disk_icon_formad_normal.png
        disk_icon_initialization_normal.png disk_icon_move_normal.png disk_icon_moveback_normal.png
        disk_icon_refrash{_click,_normal}.png DiskManage.png downPop.png English.png head_icon_bg{_hover,_nor,_pre}.png
        headtitle_bg.png Language.png logo.png offline.png offline_min.png online.png online_min.png relogin.png
        ServerLog.png SwitchUser.png SynchronizationHov.png SystemMaintenance{,Hov,Sel}.png tree_area_icon.png
        tree_center_icon.png tree_crg_icon.png tree_file_icon.png tree_group_icon.png unfold.png UserManagement.png""",
                            "MainFrame/Images/Loomkit/Tab": "left_navigation_hover_bg.png"}),
    ("VelmoskinPlayManagement", {"PlayManagement/Images/PlayeManagement/ActionBar": """
        btn_1.png btn_3.png btn_left.png btn_right.png closeall{_dis,_hov,_nor,_sel}.png
        closewin{_dis,_hov,_nor,_sel}.png openall{_dis,_hov,_nor,_sel}.png pause{_disa,_hov,_nor,_sel-}.png
        playbig{_dis,_hov,_nor,_sel}.png screen\u00a0shot{_click,_hover,_nomal}.png screen-shot--hover.png
        screen-shot{_dis,_nor}.png stop{_disa,_hov,_nor,_sel-}.png unlock\u00a0screen{_click,_hover,_normal}.png
        unlock-screen-dis.png unlock-screen-hover.png unlock-screen-normal.png view-log-click.png view-log-dis.png
        view-log-hover.png view-log-normal.png"""}),
    ("VelmoskinProgramManagement", {"ProgramManagement/Images/ProgramManagement": """
        add{_click,_nomal}.png app_icon.png ball_icon.png bg{_click,_nol}.png btn_icon.png call_icon.png
        Capture{_click,_nol}.png capture_icon.png clock{_hov,_nor}.png ClockIcon.png close{_click,_nomal}.png
        colock_icon.png copy{_click,_nomal}.png CountDown{_click,_nol}.png down.png excel{_click,_nol}.png
        excel_icon.png file_icon.png flash{,_click,_nol}.png FormatBrush.png html{_click,_nol}.png HTML_icon.png
        icon_list_hide{,_sel}.png icon_list_lock{,_sel}.png icon_list_show{,_sel}.png icon_list_unlock{,_sel}.png
        ipc{_click,_nol}.png list{,_click}.png live_icon.png materials_last.png materials_next.png music_icon.png
        normalIPC_click.png pdf{_click,_nol}.png pdf_icon.png pic_icon.png PicPopUp{_click,_nol}.png
        picture{_click,_nol}.png ppt{_click,_nol}.png ppt_icon.png QueueManage{_click,_nol}.png
        replace{_click,_nomal}.png save.png select.png sound{_click,_nol}.png streaming\u00a0media{_click,_nol}.png
        template{_click,_nol}.png templet_list_delet{,_click}.png templet_list_load{,_click}.png
        templet_list_save{,_click}.png text{_click,_nol}.png title_closeup.png title_more.png
        toolbar_page_last{,_click}.png toolbar_page_next{,_click}.png types_icon.png up.png UrlPic.png
        video\u00a0player{_click,_nol}.png video-inter_icon.png video_icon.png VideoPort{_click,_nol}.png
        videoSignal{_click,_nol}.png weather{_hov,_nor}.png weather_icon.png weatherIcon.png WebPage{_click,_nol}.png
        word{_click,_nol}.png Word_icon.png yemian.png""",
                                    "ProgramManagement/Images/ProgramManagement/Clock": "{1,2,3,4,5,6}.png",
                                    "ProgramManagement/Images/ProgramManagement/Weather": "{1,2,3,4,5,6}.png",
                                    "ProgramManagement/Images/ProgramManagement/other":
                                        "pdf.png rss.png timing.png videoinput.png videosignal.png web.png"}),
    ("VelmoskinProgram", {"Images/Program/PageNavigation": """
        templet_list_delet{,_click}.png templet_list_load{,_click}.png templet_list_save{,_click}.png""",
                          "Images/Program/Windows": """
        apk_thumbnail.png audio_thumbnail.png button_thumbnail.png call_thumbnail.png capture_thumbnail.png
        clock_thumbnail.png countdown_thumbnail.png excel_thumbnail.png flash_thumbnail.png
        icon_delete_btn{,_sel}.png pdf_thumbnail.png picture_thumbnail.png popup_thumbnail.png ppt_thumbnail.png
        txt_thumbnail.png video_thumbnail.png videoInput_thumbnail.png videoLive_thumbnail.png
        weather_thumbnail.png web_thumbnail.png word_thumbnail.png"""}),
    ("VelmoskinPublic", {"Public/Images/Public": """
        add_icon.png AdvancedBackground{,Hover}.png AdvancedExpand{,Hover}.png AdvancedShrink{,Hover}.png Area.png
        Camera.png CameraOffline.png CameraPlaying.png cancel_btns{_dis,_hov,_nor,_sel}.png CancelRelease.png
        Channel.png ChannelOffline.png check_icon.png check_nor.png copy_nor.png defeat_nor.png delete_btn_nor.png
        delete_icon.png details_btn_nor.png disable_icon.png downlaod_btn_nor.png downlaod_icon.png edit_btn_nor.png
        edit_icon.png expand_icon.png export_btn_nor.png file-path_button{_disable,_normal,_pressed}.png
        filter_icon.png HomePage.png icon_add_btn{,_sel}.png icon_close.png LastPage.png
        left_retract{,_click,_hover}.png left_retract_click_lanprobe.png left_retract_hover_lanprobe.png
        left_retract_lanprobe.png left_spread{,_click,_hover}.png left_spread_click_lanprobe.png
        left_spread_hover_lanprobe.png left_spread_lanprobe.png list_button{_disable,_normal}.png Lock_icon.png
        move-down_btn{,_dis}.png move-up_btn{,_dis}.png NextPage.png ok_btns{_dis,_hov,_nor,_sel}.png pass_icon.png
        pass_nor.png preview_btn_nor.png PreviousPage.png refresh_icon.png reject_icon.png Search.png
        search_down{_nor,_pre}.png search_icon_delet.png search_up{_nor,_pre}.png send_btn_nor.png
        separate-line_icon.png show-box{_normal,_pressed}.png Site.png"""}),
    ("VelmoskinQss", {"Qss/Qss": """
        MainFrame/VelmoMainWindow.qss Login/Login.qss ScheduleManagement/ScheduleManagement.qss Public/Public.qss
        ProgramManagement/ProgramManagement.qss DeviceManagement/DeviceManagement.qss
        LANPROBEFrame/LANPROBEFrame.qss MaterialManagement/MaterialManagement.qss"""}),
    ("VelmoskinScheduleManagement", {"Images/ScheduleManagement": """
        add_btn.png copy{_dis,_nor,_sel}.png dailyBackground.png Delete.png delete_btn{,_dis,_nor,_sel}.png down.png
        list_pack-up_nor.png list_spread_nor.png ScheduleItemBg.png tab{_nor,_sel}.png up.png"""}),
    ("VelmoskinSystemConfiguration", {"SystemConfiguration/Images/SystemConfiguration": """
        about.png logout.png openguide.png OpenSourceSoftwareLicenses.png rizhi.png rizhichaxun.png
        shebeiguanli.png shouce.png SystemMenuNor.png SystemMenuNormalHov.png SystemMenuSel.png userswitch.png
        xitongpeizhi.png yonghuguanli.png"""}),
    ("VelmoskinTab", {"Tab/Images/Tab": """
        Business\u00a0Intelligence{_hover,_normal}.png information\u00a0play{_hover,_normal}.png
        manage{_hover,_normal}.png material\u00a0management{_hover,_normal}.png
        program\u00a0management{_hover,_normal}.png schedule_management_hover.png
        terminal\u00a0management{_hover,_normal}.png User-Management_icon{_normal,_pressed}.png"""}),
]


def expand(word):
    """AddMap{,_dis-}.png -> AddMap.png, AddMap_dis-.png; a no-break space in the list stands for a blank."""
    match = re.match(r"^(.*?)\{(.*?)\}(.*)$", word)
    names = [match.group(1) + alt + match.group(3) for alt in match.group(2).split(",")] if match else [word]
    return [name.replace("\u00a0", " ") for name in names]


def files_of(listing):
    return [name for word in re.split(r"[ \t\n]+", listing.strip()) for name in expand(word)]


# ---------------------------------------------------------------- colours
ACCENT = (217, 58, 58)
GLYPH = (200, 204, 208)
WHITE = (255, 255, 255)
DIM = (94, 99, 107)
PLATE_HOVER = (74, 79, 87)
DARK = (43, 46, 51)
DARKER = (30, 33, 38)
TRACK = (58, 62, 69)
BAR_COLOURS = {"Green": (59, 205, 141), "Grey": (128, 128, 128), "Red": (255, 83, 83), "Yellow": (255, 215, 24)}
NAMED_COLOURS = {"black": (60, 60, 60), "blue": (88, 166, 220), "blu": (88, 166, 220), "gray": (150, 150, 150),
                 "green": (59, 205, 141), "gre": (59, 205, 141), "red": (255, 83, 83), "white": (240, 240, 240),
                 "yellow": (255, 215, 24), "ye": (255, 215, 24), "or": (255, 161, 24)}

# State suffixes, longest first: (pattern at the end of the name, state).
STATES = [("--hover", "hov"), ("-hover", "hov"), ("-normal", "nor"), ("-click", "sel"), ("-dis", "dis"),
          ("_disable", "dis"), ("_pressed", "sel"), ("_normal", "nor"), ("_select", "sel"), ("Selected", "sel"),
          ("_hover", "hov"), ("_click", "sel"), ("_nomal", "nor"), ("_disa", "dis"), ("Hover", "hov"),
          ("_nor", "nor"), ("_nol", "nor"), ("_hov", "hov"), ("_sel", "sel"), ("_pre", "sel"), ("_dis", "dis"),
          ("Sel", "sel"), ("Hov", "hov"), ("Nor", "nor")]


def split_state(stem):
    base = stem.rstrip("-").replace("_lanprobe", "")
    for suffix, state in STATES:
        if base.endswith(suffix) and len(base) > len(suffix):
            return base[: -len(suffix)], state
    return base, ""


# ---------------------------------------------------------------- shapes: coverage 0..1 at (x, y)
def clamp(v):
    return max(0.0, min(1.0, v))


def disc(cx, cy, r):
    return lambda x, y: clamp(r + 0.5 - math.hypot(x - cx, y - cy))


def ring(cx, cy, r, w):
    return lambda x, y: clamp(w / 2 + 0.5 - abs(math.hypot(x - cx, y - cy) - r))


def arc(cx, cy, r, w, start, end):
    """A ring from angle start to end (degrees, 0 at the top, clockwise)."""
    full = ring(cx, cy, r, w)

    def f(x, y):
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
        inside = start <= angle <= end if start <= end else (angle >= start or angle <= end)
        return full(x, y) if inside else 0.0
    return f


def rect(x0, y0, x1, y1):
    return lambda x, y: clamp(min(x - x0, x1 - x, y - y0, y1 - y) + 0.5)


def rrect(x0, y0, x1, y1, r):
    def f(x, y):
        dx = max(x0 + r - x, x - (x1 - r), 0.0)
        dy = max(y0 + r - y, y - (y1 - r), 0.0)
        return clamp(r + 0.5 - math.hypot(dx, dy)) if dx or dy else clamp(min(x - x0, x1 - x, y - y0, y1 - y) + 0.5)
    return f


def line(x0, y0, x1, y1, w=2.0):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
        return clamp(w / 2 + 0.5 - math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)))
    return f


def polyline(points, w=2.0):
    return union(*[line(*points[i], *points[i + 1], w) for i in range(len(points) - 1)])


def poly(points):
    """A convex polygon, its corners in either order."""
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    if area < 0:
        points = points[::-1]
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def f(x, y):
        return clamp(min(-((x - ax) * nx + (y - ay) * ny) for ax, ay, nx, ny in edges) + 0.5)
    return f


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) * (1.0 - hole(x, y))


def turn(shape, quarter):
    """The shape turned clockwise by quarter * 90 degrees around the middle of the 24 grid."""
    def f(x, y):
        for _ in range(quarter % 4):
            x, y = y, 24 - x
        return shape(x, y)
    return f


def outline(x0, y0, x1, y1, r=1.5, w=1.8):
    return minus(rrect(x0, y0, x1, y1, r), rrect(x0 + w, y0 + w, x1 - w, y1 - w, max(0.0, r - w)))


# ---------------------------------------------------------------- glyphs on a 24 x 24 grid
ARROW_RIGHT = union(line(5, 12, 18, 12), polyline([(12, 6), (18, 12), (12, 18)]))
CHEVRON_RIGHT = polyline([(9, 5), (16, 12), (9, 19)], 2.4)
DOUBLE_RIGHT = union(polyline([(6, 6), (12, 12), (6, 18)]), polyline([(12, 6), (18, 12), (12, 18)]))
TRAY = polyline([(4, 15), (4, 20), (20, 20), (20, 15)])
MONITOR = union(outline(3, 4, 21, 16), rect(11, 16, 13, 19), rect(7, 19, 17, 20.6))
DOCUMENT = union(outline(5, 3, 19, 21), line(8.5, 9, 15.5, 9, 1.6), line(8.5, 13, 15.5, 13, 1.6),
                 line(8.5, 17, 13, 17, 1.6))
PERSON = union(disc(12, 8, 4), minus(disc(12, 22, 8), rect(0, 20, 24, 24)))
GEAR = union(ring(12, 12, 4.5, 3), *[line(12 + 6 * math.sin(a), 12 - 6 * math.cos(a), 12 + 9 * math.sin(a),
                                          12 - 9 * math.cos(a), 3.2) for a in [i * math.pi / 4 for i in range(8)]])
CLOCK = union(ring(12, 12, 8, 2), line(12, 12, 12, 7), line(12, 12, 16, 12))
CAMERA = union(rrect(3, 7, 15, 17, 2), poly([(15, 11), (21, 7.5), (21, 16.5), (15, 13)]))
SPEAKER = union(rect(3, 9, 7, 15), poly([(7, 9), (12, 5), (12, 19), (7, 15)]))
PICTURE = union(outline(3, 5, 21, 19), poly([(5, 17), (10, 10), (14, 17)]), poly([(11, 17), (15, 12), (19, 17)]),
                disc(16, 9, 1.6))
GLOBE = union(ring(12, 12, 8, 1.6), lambda x, y: ring(12, 12, 8, 1.6)(12 + (x - 12) * 2.2, y),
              line(4.5, 12, 19.5, 12, 1.6))
FILM = union(outline(3, 5, 21, 19), poly([(10, 9), (15, 12), (10, 15)]))
CHECK = polyline([(5, 12), (10, 17), (19, 7)], 2.4)
LOCK = union(arc(12, 10, 4, 2, 270, 90), rect(7.7, 9, 9.7, 12), rect(14.3, 9, 16.3, 12), rrect(5, 11, 19, 20, 1.5))
UNLOCK = union(arc(16, 8, 4, 2, 270, 90), rect(18, 8, 20, 12), rrect(3, 11, 15, 20, 1.5))
POWER = union(arc(12, 13, 7, 2.2, 35, 325), line(12, 3.5, 12, 11, 2.2))
REFRESH = union(arc(12, 12, 7, 2, 40, 340), poly([(13, 1.5), (18.5, 5), (13, 8.5)]))
WINDOW = union(outline(3, 4, 21, 20), rect(3, 4, 21, 8))
TREE = union(disc(12, 5, 2.5), disc(5, 19, 2.5), disc(19, 19, 2.5), polyline([(12, 5), (12, 12)]),
             polyline([(5, 19), (5, 12), (19, 12), (19, 19)]))
MAP = polyline([(3, 6), (9, 4), (15, 6), (21, 4), (21, 18), (15, 20), (9, 18), (3, 20), (3, 6)], 1.6)
MAP = union(MAP, line(9, 4, 9, 18, 1.6), line(15, 6, 15, 20, 1.6))
SUN = union(disc(12, 12, 4), *[line(12 + 6.5 * math.sin(a), 12 - 6.5 * math.cos(a), 12 + 9 * math.sin(a),
                                    12 - 9 * math.cos(a), 1.8) for a in [i * math.pi / 4 for i in range(8)]])
CLOUD = union(disc(9, 13, 4), disc(14, 11, 5), disc(18, 14, 3), rect(6, 14, 19, 17))
INFO = union(ring(12, 12, 8, 1.8), disc(12, 8, 1.3), rect(11, 10.5, 13, 17))
COPY = union(outline(8, 8, 20, 21), minus(outline(4, 3, 16, 16), rect(7, 7, 21, 22)))
PENCIL = union(line(7, 17, 17, 7, 3.6), poly([(4, 20), (5, 15.5), (8.5, 19)]))
SAVE = union(outline(4, 4, 20, 20), rect(8, 4, 15, 9), rect(7, 13, 17, 20))
LIST = union(*[union(disc(5, y, 1.4), line(9, y, 19, y, 1.8)) for y in (7, 12, 17)])
DISK = union(outline(3, 7, 21, 17, 2), disc(17, 12, 1.4), line(6, 12, 12, 12, 1.6))
BOOK = union(polyline([(12, 6), (4, 4), (4, 18), (12, 20), (20, 18), (20, 4), (12, 6), (12, 20)], 1.8))
HOME = union(poly([(12, 3), (21, 11), (3, 11)]), rect(6, 11, 18, 20))
BARS = union(rect(5, 12, 8, 20), rect(10.5, 6, 13.5, 20), rect(16, 9, 19, 20))
LINES = union(polyline([(4, 18), (9, 11), (13, 14), (20, 6)]), line(3, 20.5, 21, 20.5, 1.4))
PIE = union(minus(disc(12, 12, 8), poly([(12, 12), (12, 2), (22, 2), (22, 12)])),
            poly([(13.5, 10.5), (13.5, 3), (21, 3), (21, 10.5)]))
SHEET = union(outline(3, 4, 21, 20), line(3, 9, 21, 9, 1.6), line(3, 14.5, 21, 14.5, 1.6), line(9, 4, 9, 20, 1.6))
FUNNEL = union(poly([(4, 5), (20, 5), (14, 12), (10, 12)]), rect(10, 11, 14, 20))
SEARCH = union(ring(10, 10, 5.5, 2), line(14, 14, 19.5, 19.5, 2.6))
CROSS = union(line(6, 6, 18, 18, 2.2), line(18, 6, 6, 18, 2.2))
PLUS = union(line(12, 5, 12, 19, 2.2), line(5, 12, 19, 12, 2.2))
MINUS = line(5, 12, 19, 12, 2.2)
MOVE = union(*[turn(union(line(12, 12, 20, 12), polyline([(17, 9), (20, 12), (17, 15)])), q) for q in range(4)])
PHONE = minus(rrect(7, 3, 17, 21, 2), union(rect(8.6, 5, 15.4, 16.5), disc(12, 19, 0.9)))
SIGNAL = union(disc(6, 18, 2), arc(6, 18, 6, 2, 0, 90), arc(6, 18, 11, 2, 0, 90))
BALL = disc(12, 12, 7)
EYE = union(lambda x, y: ring(12, 12, 8, 1.8)(x, 12 + (y - 12) * 1.8), disc(12, 12, 2.6))
STREAM = union(MONITOR, poly([(10, 7), (15, 10), (10, 13)]))

GLYPHS = [  # first keyword found in the lower-case name wins
    ("password", LOCK), ("login_choose", CHECK), ("relogin", PERSON), ("app_max", outline(4, 4, 20, 20)),
    ("app_min", MINUS), ("disk_icon_refrash", REFRESH), ("disk", DISK), ("backup", DISK),
    ("tree_file", DOCUMENT), ("business", BARS), ("material", PICTURE), ("program", WINDOW),
    ("cancleinstream", union(SIGNAL, CROSS)), ("stopinstream", union(SIGNAL, rect(14, 4, 20, 10))),
    ("instream", SIGNAL), ("videosignal", SIGNAL), ("inputsignal", SIGNAL), ("inputplan", SIGNAL),
    ("stopplay", rrect(6, 6, 18, 18, 1.5)), ("stopinsert", rrect(6, 6, 18, 18, 1.5)),
    ("search_down", turn(CHEVRON_RIGHT, 1)), ("search_up", turn(CHEVRON_RIGHT, 3)), ("cancel", CROSS),
    ("close", CROSS), ("delet", CROSS), ("erase", CROSS), ("defeat", CROSS),
    ("reject", CROSS), ("failure", CROSS), ("decrease", MINUS), ("enlarge", PLUS), ("new", PLUS),
    ("insert", union(MONITOR, poly([(10, 7), (15, 10), (10, 13)]))), ("pause", union(rect(7, 5, 10, 19), rect(14, 5, 17, 19))),
    ("stop", rrect(6, 6, 18, 18, 1.5)), ("countdown", union(CLOCK, line(12, 2, 12, 4))), ("clock", CLOCK),
    ("colock", CLOCK), ("unlock", UNLOCK), ("lock", LOCK), ("power", POWER), ("shutdown", POWER),
    ("reboot", REFRESH), ("boot", POWER), ("timeswitch", POWER), ("refresh", REFRESH), ("refrash", REFRESH),
    ("recover", REFRESH), ("restore", REFRESH), ("synchron", REFRESH), ("replace", REFRESH),
    ("volumeoff", union(SPEAKER, line(15, 9, 21, 15, 1.8), line(21, 9, 15, 15, 1.8))),
    ("volume", union(SPEAKER, arc(12, 12, 4, 1.8, 45, 135), arc(12, 12, 8, 1.8, 45, 135))),
    ("sound", union(SPEAKER, arc(12, 12, 4, 1.8, 45, 135))), ("audio", union(SPEAKER, arc(12, 12, 4, 1.8, 45, 135))),
    ("music", union(disc(8, 18, 3), rect(9.5, 5, 11.5, 18), line(10.5, 5, 18, 8, 2))),
    ("screen shot", CAMERA), ("screen-shot", CAMERA), ("screenshot", CAMERA), ("capture", CAMERA),
    ("camera", CAMERA), ("ipc", CAMERA), ("channel", CAMERA), ("nvrswitchin", union(CAMERA, PLUS)),
    ("nvrswitchout", CAMERA), ("cutmonitor", union(MONITOR, line(6, 14, 18, 6))), ("monitor", MONITOR),
    ("terminalconfig", GEAR), ("terminal", MONITOR), ("teminal", MONITOR), ("device", GEAR), ("shebei", MONITOR), ("display", MONITOR),
    ("remote", SIGNAL), ("adb", union(outline(4, 6, 20, 18), polyline([(7, 10), (10, 12), (7, 14)], 1.6))),
    ("compile", polyline([(9, 6), (4, 12), (9, 18)], 2)), ("search", SEARCH), ("sercher", SEARCH),
    ("move-down", turn(ARROW_RIGHT, 1)), ("move-up", turn(ARROW_RIGHT, 3)), ("preview", EYE),
    ("lastpage", union(CHEVRON_RIGHT, rect(17, 5, 19, 19))), ("filter", FUNNEL), ("select", union(outline(4, 4, 20, 20, 1, 1.6), CHECK)),
    ("playbig", poly([(7, 4), (20, 12), (7, 20)])), ("play", poly([(8, 5), (19, 12), (8, 19)])),
    ("map", MAP), ("barchart", BARS), ("linechart", LINES), ("piechar", PIE), ("sheet", SHEET), ("excel", SHEET),
    ("hot_conf", GEAR), ("hot_ref", REFRESH), ("hot", union(disc(12, 12, 3), ring(12, 12, 7, 1.8))), ("area", TREE), ("site", HOME), ("home", HOME),
    ("group", TREE), ("center", TREE), ("crg", TREE), ("tree", TREE), ("org", TREE),
    ("message", union(outline(3, 5, 21, 17), poly([(7, 17), (12, 17), (7, 21)]))), ("text", DOCUMENT),
    ("txt", DOCUMENT), ("log", DOCUMENT), ("rizhi", DOCUMENT), ("info", INFO), ("about", INFO),
    ("detail", DOCUMENT), ("copy", COPY), ("edit", PENCIL), ("modify", PENCIL), ("modmap", PENCIL),
    ("brush", PENCIL), ("save", SAVE), ("load", union(line(12, 4, 12, 15), polyline([(7, 10), (12, 15), (17, 10)]), TRAY)),
    ("downlaod", union(line(12, 4, 12, 15), polyline([(7, 10), (12, 15), (17, 10)]), TRAY)),
    ("export", union(line(12, 15, 12, 4), polyline([(7, 9), (12, 4), (17, 9)]), TRAY)),
    ("update", union(line(12, 15, 12, 4), polyline([(7, 9), (12, 4), (17, 9)]), TRAY)),
    ("upgrade", union(line(12, 15, 12, 4), polyline([(7, 9), (12, 4), (17, 9)]), TRAY)),
    ("send", poly([(3, 11), (21, 4), (14, 21)])), ("publish", union(SIGNAL, turn(CHEVRON_RIGHT, 3))),
    ("time", CLOCK),
    ("timing", CLOCK), ("schedule", CLOCK), ("weather", SUN), ("user", PERSON),
    ("head", PERSON), ("login", PERSON), ("logout", union(polyline([(14, 4), (5, 4), (5, 20), (14, 20)]), ARROW_RIGHT)),
    ("yonghu", PERSON), ("config", GEAR), ("setting", GEAR), ("peizhi", GEAR), ("systemmaint", GEAR),
    ("manage", GEAR), ("pdf", DOCUMENT), ("word", DOCUMENT), ("ppt", union(outline(3, 4, 21, 17), line(12, 17, 12, 21))),
    ("html", GLOBE), ("web", GLOBE), ("url", GLOBE), ("rss", SIGNAL), ("streaming", STREAM), ("live", STREAM),
    ("template", WINDOW), ("templet", WINDOW), ("file", DOCUMENT), ("yemian", WINDOW), ("popup", WINDOW),
    ("queue", LIST), ("list", LIST), ("types", LIST), ("video", FILM), ("flash", union(poly([(14, 2), (6, 13), (13, 13)]), poly([(11, 11), (18, 11), (10, 22)]))),
    ("picture", PICTURE), ("pic", PICTURE), ("thumbnail", PICTURE), ("call", PHONE), ("apk", PHONE),
    ("app", PHONE), ("button", rrect(4, 8, 20, 16, 3)), ("btn_icon", rrect(4, 8, 20, 16, 3)),
    ("language", GLOBE), ("chinese", GLOBE), ("english", GLOBE), ("guide", BOOK), ("shouce", BOOK),
    ("license", DOCUMENT), ("check", CHECK), ("active", CHECK), ("pass", CHECK), ("ok_", CHECK),
    ("disable", union(ring(12, 12, 8, 2), line(6.5, 17.5, 17.5, 6.5))), ("navigation", LIST),
    ("window", WINDOW), ("win", WINDOW), ("openall", WINDOW), ("question", INFO), ("move", MOVE), ("add", PLUS),
    ("circle", ring(12, 12, 7, 2)), ("ball", BALL), ("middle", union(line(12, 4, 12, 20), line(6, 12, 18, 12))),
]

# Direction glyphs, matched on the whole base name after the state suffix is gone.
DIRECTIONS = [(r"(^|[_-])up|^up$|Up$|^Up|last$", 3), (r"down|Down|unfold|downPop", 1), (r"right|next|Next|bt_right|trailer", 0),
              (r"left|previous|Previous|Left|LastPage|prev|first", 2)]


def glyph_for(base):
    lower = base.lower().replace("terminaloperation_icon_", "").replace("_thumbnail", "")
    for side in ("expand", "spread", "showna", "sepshow"):
        if side in lower:
            return DOUBLE_RIGHT
    for side in ("shrink", "retract", "hidena", "sephide", "pack-up", "closeup"):
        if side in lower:
            return turn(DOUBLE_RIGHT, 2)
    for keyword, shape in GLYPHS:
        if keyword in lower:
            if "add" in lower and shape is not PLUS:
                return union(scaled(shape, 20, 20), scaled(PLUS, 12, 12, 24.0, 12, 12))
            return shape
    if lower in ("last", "materials_last") or "page_last" in lower:
        return turn(DOUBLE_RIGHT, 2)
    for pattern, quarter in DIRECTIONS:
        if re.search(pattern, base):
            return turn(CHEVRON_RIGHT, quarter)
    return union(rrect(5, 5, 19, 19, 3))  # a plain plate for what has no picture of its own


# ---------------------------------------------------------------- rendering
def render(width, height, layers):
    """layers: (shape in pixel coordinates, (r, g, b, a)) painted in order."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for shape, (cr, cg, cb, ca) in layers:
                cover = shape(x, y) * ca / 255.0
                if cover <= 0.0:
                    continue
                r, g, b = cr * cover + r * (1 - cover), cg * cover + g * (1 - cover), cb * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a <= 0.0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
        rows.append(row)
    return rows


def scaled(shape, width, height, grid=24.0, ox=None, oy=None):
    """The shape of a grid x grid drawing fitted into width x height (centred unless placed at ox, oy)."""
    s = min(width, height) / grid
    ox = (width - grid * s) / 2 if ox is None else ox
    oy = (height - grid * s) / 2 if oy is None else oy
    return lambda x, y: shape((x - ox) / s, (y - oy) / s)


def icon(width, height, shape, state, colour=GLYPH):
    full = rrect(0, 0, width, height, min(width, height) / 8)
    plate = {"hov": PLATE_HOVER, "sel": ACCENT}.get(state)
    ink = {"hov": WHITE, "sel": WHITE, "dis": DIM}.get(state, colour)
    layers = [(full, plate + (255,))] if plate else []
    return render(width, height, layers + [(scaled(shape, width, height), ink + (255,))])


def plate(width, height, state, base=TRACK, radius=2):
    colour = {"hov": PLATE_HOVER, "sel": ACCENT, "dis": DARKER}.get(state, base)
    return render(width, height, [(rrect(0, 0, width, height, radius), colour + (255,))])


def flat(width, height, colour):
    return [[colour + (255,)] * width for _ in range(height)]


# ---------------------------------------------------------------- special pictures
def login_left():
    """The login dialog's left side: a dark panel with a signage terminal playing, and its network."""
    w, h = 541, 500
    screen = outline(150, 120, 390, 290, 8, 8)
    layers = [
        (rect(0, 0, w, h), DARKER + (255,)),
        (rect(0, 400, w, h), (36, 39, 45, 255)),
        (screen, (200, 204, 208, 255)),
        (rect(158, 128, 382, 282), (43, 46, 51, 255)),
        (poly([(245, 160), (305, 205), (245, 250)]), ACCENT + (255,)),
        (rect(262, 290, 278, 340), (200, 204, 208, 255)),
        (rrect(215, 336, 325, 348, 4), (200, 204, 208, 255)),
        (arc(270, 215, 165, 6, 300, 60), (74, 79, 87, 255)),
        (arc(270, 215, 190, 6, 305, 55), (58, 62, 69, 255)),
        (rect(0, 398, w, 400), ACCENT + (255,)),
    ]
    for x in range(70, 500, 110):
        layers.append((outline(x + 15, 425, x + 55, 453, 2, 3), (74, 79, 87, 255)))
        layers.append((rect(x + 33, 453, x + 37, 462), (74, 79, 87, 255)))
        layers.append((rrect(x + 25, 461, x + 45, 465, 1), (74, 79, 87, 255)))
    return render(w, h, layers)


def spinner_frames():
    """Eight 44 x 44 frames of eight dots, the bright one going round; palette indices, 0 transparent."""
    frames = []
    for frame in range(8):
        pixels = [[0] * 44 for _ in range(44)]
        for dot in range(8):
            angle = dot * math.pi / 4
            cx, cy = 22 + 15 * math.sin(angle), 22 - 15 * math.cos(angle)
            shade = 1 + (dot - frame) % 8  # 1 brightest
            for y in range(44):
                for x in range(44):
                    if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 3.6:
                        pixels[y][x] = shade
        frames.append(pixels)
    return frames


def lzw(indices, min_code_size):
    """GIF LZW compression of a list of palette indices into the data sub-blocks."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes, bits, value, width = [], 0, 0, min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1

    def emit(code):
        nonlocal bits, value
        value |= code << bits
        bits += width
        while bits >= 8:
            codes.append(value & 0xFF)
            value >>= 8
            bits -= 8

    emit(clear)
    current = (indices[0],)
    for index in indices[1:]:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, width = end + 1, min_code_size + 1
        current = (index,)
    emit(table[current])
    emit(end)
    if bits:
        codes.append(value & 0xFF)
    data = bytes(codes)
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\x00"


def spinner_gif():
    palette = [(0, 0, 0)] + [tuple(round(c * (1 - k / 9) + d * k / 9) for c, d in zip(ACCENT, DARK))
                             for k in range(8)]
    palette += [(0, 0, 0)] * (16 - len(palette))
    out = b"GIF89a" + struct.pack("<HHBBB", 44, 44, 0xF3, 0, 0) + bytes(c for colour in palette for c in colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in spinner_frames():
        out += b"\x21\xF9\x04" + struct.pack("<BHB", 0x09, 10, 0) + b"\x00"  # restore to background, 0.1 s, index 0 clear
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, 44, 44, 0) + b"\x04"
        out += lzw([index for row in pixels for index in row], 4)
    return out + b"\x3B"


def weather(n):
    kinds = {1: SUN, 2: union(CLOUD), 3: union(CLOUD, line(9, 19, 8, 22, 1.4), line(13, 19, 12, 22, 1.4), line(17, 19, 16, 22, 1.4)),
             4: union(CLOUD, disc(9, 20.5, 1.1), disc(13, 21.5, 1.1), disc(17, 20.5, 1.1)),
             5: union(CLOUD, poly([(13, 17), (10, 21), (13, 21), (11, 24)])),
             6: union(line(4, 8, 20, 8, 1.6), line(6, 12, 18, 12, 1.6), line(4, 16, 20, 16, 1.6))}
    return kinds[n]


def clock_face(n):
    hour = math.radians(n * 60)
    return union(ring(12, 12, 9, 1.8), *[disc(12 + 7 * math.sin(a), 12 - 7 * math.cos(a), 0.8)
                                          for a in [i * math.pi / 6 for i in range(12)]],
                 line(12, 12, 12 + 4 * math.sin(hour), 12 - 4 * math.cos(hour), 2),
                 line(12, 12, 12 + 6.5 * math.sin(hour * 3), 12 - 6.5 * math.cos(hour * 3), 1.4))


# Sizes of the pictures that are not 24 x 24 (by file name, or by folder and file name).
SIZES = {
    "Info.png": (16, 16), "up.png@Login": (16, 16), "next.png": (16, 16), "login_choose.png": (16, 16),
    "password.png": (16, 16), "username.png": (16, 16), "user_inuse.png": (16, 16), "user_notuse.png": (16, 16),
    "login_line.png": (240, 1), "logo.png@Login": (120, 40), "logo.png@MainFrame": (120, 32),
    "btn_blank.png": (80, 28), "cancel_bgp.png": (80, 28), "right.png": (320, 500),
    "unfold.png": (24, 24), "online.png": (14, 14), "offline.png": (14, 14), "relogin.png": (16, 14),
    "online_min.png": (10, 10), "offline_min.png": (10, 10), "downPop.png": (12, 12),
    "bg_leftnav.png": (200, 48), "headtitle_bg.png": (400, 60), "Chinese.png": (24, 16), "English.png": (24, 16),
    "left_navigation_hover_bg.png": (200, 40), "ic_delete_nor.png": (16, 16), "ScheduleItemBg.png": (120, 40),
    "dailyBackground.png": (200, 100), "FrameGap.png": (4, 24), "SepHide.png": (10, 40), "SepShow.png": (10, 40),
    "separate-line_icon.png": (1, 16), "login_hov.png": (220, 36), "login_nor.png": (220, 36),
    "login_sel.png": (220, 36), "Green.png": (70, 4), "Grey.png": (70, 4), "Red.png": (70, 4),
    "Yellow.png": (70, 4),
}
PLATES = {  # background plates: name without state -> (width, height)
    "head_icon_bg": (40, 40), "cancel_btns": (80, 28), "ok_btns": (80, 28), "list_button": (80, 28),
    "tab": (100, 32), "SystemMenu": (100, 32), "SystemMenuNormal": (100, 32), "bg": (64, 32),
    "AdvancedBackground": (100, 28), "show-box": (16, 16), "btn_1": (32, 24), "btn_3": (32, 24),
}


def size_of(folder, name, base):
    top = folder.split("/")[0]
    for key in (name + "@" + top, name):
        if key in SIZES:
            return SIZES[key]
    if "thumbnail" in name or folder.endswith(("Clock", "Weather")) or "terminal_big" in name or "TerminalBig" in name \
            or "AreaHotABig" in name:
        return (48, 48)
    if folder.startswith("Tab/"):
        return (32, 32)
    if base in PLATES:
        return PLATES[base]
    return (24, 24)


def picture(folder, name):
    stem = name[: -len(".png")]
    base, state = split_state(stem)
    width, height = size_of(folder, name, base)
    if base in BAR_COLOURS:
        return flat(width, height, BAR_COLOURS[base])
    if folder.startswith("Login"):
        special = {"loading": lambda: flat(290, 4, ACCENT), "loading_nor": lambda: flat(290, 4, TRACK),
                   "left": login_left, "right": lambda: flat(320, 500, DARK),
                   "login_line": lambda: flat(240, 1, PLATE_HOVER)}
        if stem in special:
            return special[stem]()
        if base == "login":
            colour = {"hov": (229, 82, 79), "sel": (176, 42, 42)}.get(state, ACCENT)
            return render(width, height, [(rrect(0, 0, width, height, 3), colour + (255,))])
        if base in ("min", "close"):
            return icon(width, height, MINUS if base == "min" else CROSS, state, (228, 230, 233))
        if base in ("btn_blank", "cancel_bgp"):
            return plate(width, height, state, TRACK if base == "btn_blank" else PLATE_HOVER)
    if folder.endswith("Clock"):
        return icon(width, height, clock_face(int(base)), state)
    if folder.endswith("Weather"):
        return icon(width, height, weather(int(base)), state, (255, 200, 80))
    if base in ("online", "online_min", "offline", "offline_min"):
        colour = BAR_COLOURS["Green"] if base.startswith("on") else BAR_COLOURS["Grey"]
        return render(width, height, [(disc(width / 2, height / 2, width / 2 - 1), colour + (255,))])
    if base in PLATES:
        return plate(width, height, state)
    if base in ("headtitle_bg", "bg_leftnav", "left_navigation_hover_bg", "dailyBackground", "ScheduleItemBg"):
        colour = {"headtitle_bg": DARKER, "bg_leftnav": DARKER, "left_navigation_hover_bg": PLATE_HOVER}.get(base, TRACK)
        return render(width, height, [(rect(0, 0, width, height), colour + (255,)),
                                      (rect(0, 0, 3 if base == "left_navigation_hover_bg" else 0, height), ACCENT + (255,))])
    if base in ("FrameGap", "separate-line_icon", "SepHide", "SepShow") and width < 12:
        layers = [(rect(0, 0, width, height), PLATE_HOVER + (255,))]
        if base.startswith("Sep"):
            tip = poly([(3, 15), (7, 20), (3, 25)]) if base == "SepShow" else poly([(7, 15), (7, 25), (3, 20)])
            layers.append((tip, GLYPH + (255,)))
        return render(width, height, layers)
    if base in ("Chinese", "English"):
        stripes = [(rect(0, 0, 24, 16), (200, 30, 40, 255)), (disc(6, 5, 2.5), (255, 215, 24, 255))] \
            if base == "Chinese" else [(rect(0, 0, 24, 16), (40, 60, 140, 255)), (line(0, 8, 24, 8, 3), (240, 240, 240, 255)),
                                       (line(12, 0, 12, 16, 3), (240, 240, 240, 255)), (line(0, 8, 24, 8, 1.2), (200, 30, 40, 255))]
        return render(width, height, stripes)
    if base == "logo":
        return render(width, height, [(rrect(0, 0, height, height, 4), ACCENT + (255,)),
                                      (scaled(poly([(8, 5), (19, 12), (8, 19)]), height, height), WHITE + (255,)),
                                      (rrect(height + 6, height * 0.35, width - 4, height * 0.45, 1), GLYPH + (255,)),
                                      (rrect(height + 6, height * 0.55, width - 24, height * 0.65, 1), DIM + (255,))])
    colour = GLYPH
    lower = base.lower()
    for word, value in NAMED_COLOURS.items():
        if lower.endswith("_" + word) or (lower.startswith("camera") and lower.endswith(word)):
            colour = value
            break
    if "offline" in lower or "teminaloffline" in lower:
        colour = (128, 128, 128)
    if "online" in lower or "playing" in lower:
        colour = BAR_COLOURS["Green"]
    if "poweron" in lower or "timeswitchon" in lower or "planon" in lower:
        colour = BAR_COLOURS["Green"] if not state else colour
    if "poweroff" in lower or "timeswitchoff" in lower or "planoff" in lower:
        colour = BAR_COLOURS["Red"] if not state else colour
    return icon(width, height, glyph_for(base), state, colour)


def qrc(collection, folders):
    lines = ["<RCC>", '    <qresource prefix="/Velmo">']
    for folder, listing in folders.items():
        lines += ["        <file>%s/%s</file>" % (folder, name) for name in files_of(listing)]
    lines += ["    </qresource>", "</RCC>", ""]
    return "\n".join(lines)


def main():
    count = 0
    for collection, folders in COLLECTIONS:
        with open(os.path.join(ROOT, collection + ".qrc"), "w", encoding="utf-8", newline="\n") as out:
            out.write(qrc(collection, folders))
        for folder, listing in folders.items():
            for name in files_of(listing):
                count += 1
                if name.endswith(".qss"):
                    continue
                path = os.path.join(ROOT, folder, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                data = spinner_gif() if name == "Loading.gif" else encode_png(picture(folder, name))
                with open(path, "wb") as out:
                    out.write(data)
    print("%d files listed" % count)


if __name__ == "__main__":
    main()
