/*
 * Builds the list of resource paths expected from the skin library, and the path of the library
 * itself, from data fixed at compile time. Each table row pairs a folder with file names packed
 * into one string; the string is split at its bars, a name with braces is expanded into its
 * variants, and each result is put behind ":/Velmo/" and the folder. Nothing here opens a resource
 * or loads the library, so both functions answer alike whether or not it is loaded.
 */
#include "SkinFileList.h"

#include <QRegularExpression>

namespace VelmoskinTest {

namespace {

// Folder and its files; "a{,_x}.png" stands for a.png and a_x.png.
struct SFolder
{
    // Relative to ":/Velmo/" and ending in a slash, since SkinFilePaths puts the file name
    // straight behind it: without the slash, "Tab/Images/Tab" and "manage_hover.png" would run
    // together as "Tab/Images/Tabmanage_hover.png".
    const char* folder;
    // Names separated by bars, with none at the end: the split keeps empty parts, so a trailing
    // bar would add the bare folder as a path. A name has at most one pair of braces, because
    // expanded opens only one. Bars and braces cannot be escaped; blanks and hyphens are ordinary
    // characters, as in "screen shot{_click,_hover,_nomal}.png". A name may also begin with
    // further folders, as the style sheets do.
    const char* files;
};

// Adjacent literals are joined by the compiler, so each piece of a row except the last must end in
// a bar: without the first one here, the AddTerminal entry and "AreaHotABig.png" would fuse into
// one name that expands to four wrong paths. Spellings such as "_hov--", "_nomal" and "downlaod"
// are part of the names; resource paths are matched exactly, so a tidied spelling is another path.
// A file name may stand in several rows, as logo.png does under Login and MainFrame, since the
// folder keeps the paths apart.
const SFolder kFolders[] = {
    {"BusinessIntelligence/Images/BusinessIntelligence/",
     "AddCamera.png|AddHotzone.png|AddMap{,_dis-,_hov-,_nor-,_sel-}.png|AddTerminal{_dis-,_hov--,_nor,_sel}.png|"
     "AreaHotABig.png|AreaHotASmall.png|BackToMap{,_dis,_hov,_nor,_sel-}.png|BarChart{,_select}.png|"
     "CameraBlack.png|CameraBlue.png|CameraGray.png|CameraGreen.png|CameraRed.png|CameraWhite.png|"
     "CameraYellow.png|circle.png|Decrease.png|DeleteMap{,_dis,_hov,_nor,_sel}.png|Down.png|"
     "EditMapBtn{,Selected}.png|EMap.png|Enlarge.png|ExportData.png|FrameGap.png|HideNavigation.png|"
     "hot_conf{_dis,_hover,_nor,_sel}.png|hot_ref{_dis,_hover,_nor,_sel}.png|Left.png|LineChart{,_select}.png|"
     "MapViewBtn{,Selected}.png|Middle.png|ModifyMap.png|ModMap{_dis,_hov,_nor,_sel}.png|Move.png|"
     "pieChar{_nor,_sel}.png|Right.png|Select.png|SepHide.png|SepShow.png|Sheet{,_select}.png|"
     "ShowNavigation.png|TeminalOffline.png|terminal.png|terminal_big.png|terminal_big_offLine.png|"
     "TerminalAddMap.png|TerminalAddMap_offLine.png|TerminalBig_blu--.png|TerminalBig_gre-.png|"
     "TerminalBig_or-.png|TerminalBig_red-.png|TerminalBig_ye-.png|TerminalOnline.png|u3086.png|u3257.png|Up.png"},
    {"DeviceManagement/Images/DeviceManagement/",
     "add_icon_normal.png|bt_right.png|cancelInsert{_dis,_hov,_nor,_sel}.png|closeadb.png|compile.png|"
     "copy_normal.png|cutmonitor{,_dis,_hov,_sel}.png|delete.png|delete_icon_normal.png|detailed.png|"
     "DeviceConfig.png|edit_icon_normal.png|erase.png|example_pic.png|Green.png|Grey.png|HidePublishState.png|"
     "home_page.png|InputPlanEffect.png|InputPlanInvalid.png|inputSignalPlanOff{,_dis,_hov,_sel}.png|"
     "inputSignalPlanOn{,_dis,_hov,_sel}.png|Insert{,_dis,_hov,_sel}.png|ipc{,_dis,_hov,_sel}.png|"
     "message{,_dis,_hov,_sel}.png|new.png|next_page.png|NVRSwitchIn{,_dis,_hov,_sel}.png|"
     "NVRSwitchOut{,_dis,_hov,_sel}.png|openadb.png|Play.png|play{_dis,_hov,_sel}.png|"
     "poweroff{,_dis,_hov,_sel}.png|poweron{,_dis,_hov,_sel}.png|previous_page.png|publish{,_dis,_hov,_sel}.png|"
     "publish_hide{,_dis,_hov,_sel}.png|reboot{,_dis,_hov,_sel}.png|recoverparam{,_dis,_hov,_sel}.png|Red.png|"
     "refresh.png|search.png|sercher{,_dis,_hov,_sel}.png|ShowPublishState.png|stopinsert{,_dis,_hov,_sel}.png|"
     "stopplay{,_dis,_hov,_sel}.png|terminalconfig{,_dis,_hov,_sel}.png|TerminalDisplay.png|"
     "TerminalDisplayHorizontal.png|TerminalDisplayVertical.png|terminaloperation_icon_active.png|"
     "terminaloperation_icon_boot.png|terminaloperation_icon_cancleinstream.png|"
     "terminaloperation_icon_failure.png|terminaloperation_icon_instream.png|terminaloperation_icon_log.png|"
     "terminaloperation_icon_play.png|terminaloperation_icon_reboot.png|terminaloperation_icon_remote.png|"
     "terminaloperation_icon_restore.png|terminaloperation_icon_screenshot.png|"
     "terminaloperation_icon_shutdown.png|terminaloperation_icon_stopinstream.png|"
     "terminaloperation_icon_text.png|terminaloperation_icon_timeout.png|terminaloperation_icon_volume_on.png|"
     "terminaloperation_icon_volumeoff.png|Timeswitchoff{,_dis,_hov,_sel}.png|Timeswitchon{,_dis,_hov,_sel}.png|"
     "trailer_page.png|update{,_dis,_hov,_sel}.png|volumeoff{,_dis,_hov,_sel}.png|volumeon{,_dis,_hov,_sel}.png|"
     "Yellow.png"},
    {"DeviceManagement/Images/DeviceManagement/animation/", "ic_delete_nor.png"},
    {"Login/Images/Login/",
     "btn_blank.png|cancel_bgp.png|close{_hov,_nor,_sel}.png|Info.png|left.png|Loading.gif|loading{,_nor}.png|"
     "login_choose.png|login{_hov,_nor,_sel}.png|login_line.png|logo.png|min{_hov,_nor,_sel}.png|next.png|"
     "password.png|right.png|up.png|user_inuse.png|user_notuse.png|username.png"},
    {"MainFrame/Images/MainFrame/",
     "app_close.png|app_lock.png|app_max.png|app_min.png|bg_leftnav.png|Chinese.png|disk_icon_back_normal.png|"
     "disk_icon_backup_normal.png|disk_icon_backupset_normal.png|disk_icon_formad_normal.png|"
     "disk_icon_initialization_normal.png|disk_icon_move_normal.png|disk_icon_moveback_normal.png|"
     "disk_icon_refrash{_click,_normal}.png|DiskManage.png|downPop.png|English.png|"
     "head_icon_bg{_hover,_nor,_pre}.png|headtitle_bg.png|Language.png|logo.png|offline.png|offline_min.png|"
     "online.png|online_min.png|relogin.png|ServerLog.png|SwitchUser.png|SynchronizationHov.png|"
     "SystemMaintenance{,Hov,Sel}.png|tree_area_icon.png|tree_center_icon.png|tree_crg_icon.png|"
     "tree_file_icon.png|tree_group_icon.png|unfold.png|UserManagement.png"},
    {"MainFrame/Images/Loomkit/Tab/", "left_navigation_hover_bg.png"},
    {"PlayManagement/Images/PlayeManagement/ActionBar/",
     "btn_1.png|btn_3.png|btn_left.png|btn_right.png|closeall{_dis,_hov,_nor,_sel}.png|"
     "closewin{_dis,_hov,_nor,_sel}.png|openall{_dis,_hov,_nor,_sel}.png|pause{_disa,_hov,_nor,_sel-}.png|"
     "playbig{_dis,_hov,_nor,_sel}.png|screen shot{_click,_hover,_nomal}.png|screen-shot--hover.png|"
     "screen-shot{_dis,_nor}.png|stop{_disa,_hov,_nor,_sel-}.png|unlock screen{_click,_hover,_normal}.png|"
     "unlock-screen-dis.png|unlock-screen-hover.png|unlock-screen-normal.png|view-log-click.png|"
     "view-log-dis.png|view-log-hover.png|view-log-normal.png"},
    {"ProgramManagement/Images/ProgramManagement/",
     "add{_click,_nomal}.png|app_icon.png|ball_icon.png|bg{_click,_nol}.png|btn_icon.png|call_icon.png|"
     "Capture{_click,_nol}.png|capture_icon.png|clock{_hov,_nor}.png|ClockIcon.png|close{_click,_nomal}.png|"
     "colock_icon.png|copy{_click,_nomal}.png|CountDown{_click,_nol}.png|down.png|excel{_click,_nol}.png|"
     "excel_icon.png|file_icon.png|flash{,_click,_nol}.png|FormatBrush.png|html{_click,_nol}.png|HTML_icon.png|"
     "icon_list_hide{,_sel}.png|icon_list_lock{,_sel}.png|icon_list_show{,_sel}.png|"
     "icon_list_unlock{,_sel}.png|ipc{_click,_nol}.png|list{,_click}.png|live_icon.png|materials_last.png|"
     "materials_next.png|music_icon.png|normalIPC_click.png|pdf{_click,_nol}.png|pdf_icon.png|pic_icon.png|"
     "PicPopUp{_click,_nol}.png|picture{_click,_nol}.png|ppt{_click,_nol}.png|ppt_icon.png|"
     "QueueManage{_click,_nol}.png|replace{_click,_nomal}.png|save.png|select.png|sound{_click,_nol}.png|"
     "streaming media{_click,_nol}.png|template{_click,_nol}.png|templet_list_delet{,_click}.png|"
     "templet_list_load{,_click}.png|templet_list_save{,_click}.png|text{_click,_nol}.png|title_closeup.png|"
     "title_more.png|toolbar_page_last{,_click}.png|toolbar_page_next{,_click}.png|types_icon.png|up.png|"
     "UrlPic.png|video player{_click,_nol}.png|video-inter_icon.png|video_icon.png|VideoPort{_click,_nol}.png|"
     "videoSignal{_click,_nol}.png|weather{_hov,_nor}.png|weather_icon.png|weatherIcon.png|"
     "WebPage{_click,_nol}.png|word{_click,_nol}.png|Word_icon.png|yemian.png"},
    {"ProgramManagement/Images/ProgramManagement/Clock/", "{1,2,3,4,5,6}.png"},
    {"ProgramManagement/Images/ProgramManagement/other/",
     "pdf.png|rss.png|timing.png|videoinput.png|videosignal.png|web.png"},
    {"ProgramManagement/Images/ProgramManagement/Weather/", "{1,2,3,4,5,6}.png"},
    {"Images/Program/PageNavigation/",
     "templet_list_delet{,_click}.png|templet_list_load{,_click}.png|templet_list_save{,_click}.png"},
    {"Images/Program/Windows/",
     "apk_thumbnail.png|audio_thumbnail.png|button_thumbnail.png|call_thumbnail.png|capture_thumbnail.png|"
     "clock_thumbnail.png|countdown_thumbnail.png|excel_thumbnail.png|flash_thumbnail.png|"
     "icon_delete_btn{,_sel}.png|pdf_thumbnail.png|picture_thumbnail.png|popup_thumbnail.png|ppt_thumbnail.png|"
     "txt_thumbnail.png|video_thumbnail.png|videoInput_thumbnail.png|videoLive_thumbnail.png|"
     "weather_thumbnail.png|web_thumbnail.png|word_thumbnail.png"},
    {"Public/Images/Public/",
     "add_icon.png|AdvancedBackground{,Hover}.png|AdvancedExpand{,Hover}.png|AdvancedShrink{,Hover}.png|"
     "Area.png|Camera.png|CameraOffline.png|CameraPlaying.png|cancel_btns{_dis,_hov,_nor,_sel}.png|"
     "CancelRelease.png|Channel.png|ChannelOffline.png|check_icon.png|check_nor.png|copy_nor.png|"
     "defeat_nor.png|delete_btn_nor.png|delete_icon.png|details_btn_nor.png|disable_icon.png|"
     "downlaod_btn_nor.png|downlaod_icon.png|edit_btn_nor.png|edit_icon.png|expand_icon.png|export_btn_nor.png|"
     "file-path_button{_disable,_normal,_pressed}.png|filter_icon.png|HomePage.png|icon_add_btn{,_sel}.png|"
     "icon_close.png|LastPage.png|left_retract{,_click,_hover}.png|left_retract_click_lanprobe.png|"
     "left_retract_hover_lanprobe.png|left_retract_lanprobe.png|left_spread{,_click,_hover}.png|"
     "left_spread_click_lanprobe.png|left_spread_hover_lanprobe.png|left_spread_lanprobe.png|"
     "list_button{_disable,_normal}.png|Lock_icon.png|move-down_btn{,_dis}.png|move-up_btn{,_dis}.png|"
     "NextPage.png|ok_btns{_dis,_hov,_nor,_sel}.png|pass_icon.png|pass_nor.png|preview_btn_nor.png|"
     "PreviousPage.png|refresh_icon.png|reject_icon.png|Search.png|search_down{_nor,_pre}.png|"
     "search_icon_delet.png|search_up{_nor,_pre}.png|send_btn_nor.png|separate-line_icon.png|"
     "show-box{_normal,_pressed}.png|Site.png"},
    {"Qss/Qss/",
     "MainFrame/VelmoMainWindow.qss|Login/Login.qss|ScheduleManagement/ScheduleManagement.qss|Public/Public.qss|"
     "ProgramManagement/ProgramManagement.qss|DeviceManagement/DeviceManagement.qss|"
     "LANPROBEFrame/LANPROBEFrame.qss|MaterialManagement/MaterialManagement.qss"},
    {"Images/ScheduleManagement/",
     "add_btn.png|copy{_dis,_nor,_sel}.png|dailyBackground.png|Delete.png|delete_btn{,_dis,_nor,_sel}.png|"
     "down.png|list_pack-up_nor.png|list_spread_nor.png|ScheduleItemBg.png|tab{_nor,_sel}.png|up.png"},
    {"SystemConfiguration/Images/SystemConfiguration/",
     "about.png|logout.png|openguide.png|OpenSourceSoftwareLicenses.png|rizhi.png|rizhichaxun.png|"
     "shebeiguanli.png|shouce.png|SystemMenuNor.png|SystemMenuNormalHov.png|SystemMenuSel.png|userswitch.png|"
     "xitongpeizhi.png|yonghuguanli.png"},
    {"Tab/Images/Tab/",
     "Business Intelligence{_hover,_normal}.png|information play{_hover,_normal}.png|manage{_hover,_normal}.png|"
     "material management{_hover,_normal}.png|program management{_hover,_normal}.png|"
     "schedule_management_hover.png|terminal management{_hover,_normal}.png|"
     "User-Management_icon{_normal,_pressed}.png"},
};

// Repeats the text before and after the braces round each alternative, in the order written.
// "AddMap{,_dis-,_hov-,_nor-,_sel-}.png" gives five names, from AddMap.png to AddMap_sel-.png;
// "{1,2,3,4,5,6}.png" has nothing before the brace and gives 1.png to 6.png.
QStringList expanded(const QString& name)
{
    // Static, so that the pattern is set up once and not again for each name. The first group is
    // greedy and reaches to the last opening brace, so of two pairs only the second would be
    // expanded: "a{,_x}{_1,_2}.png" would give "a{,_x}_1.png" and "a{,_x}_2.png", with the first
    // pair left in as text.
    static const QRegularExpression braces(QStringLiteral("^(.*)\\{(.*)\\}(.*)$"));
    const QRegularExpressionMatch match = braces.match(name);
    // A name without braces stands for itself and comes back as a list of one, so the caller
    // treats both kinds alike.
    if (!match.hasMatch())
        return {name};
    QStringList names;
    // The split keeps empty parts by default, and the table relies on it: ",Selected" gives an
    // empty alternative and "Selected", so "EditMapBtn{,Selected}.png" yields EditMapBtn.png as
    // well as EditMapBtnSelected.png. Skipping empty parts would lose the plain file.
    for (const QString& alternative : match.captured(2).split(QLatin1Char(',')))
        names << match.captured(1) + alternative + match.captured(3);
    return names;
}

} // namespace

// The paths follow the order of the rows, then of the names in a row, then of the alternatives in
// a name. The list is built anew on each call and not checked for duplicates, so a name written
// twice in a row would come out twice.
QStringList SkinFilePaths()
{
    QStringList paths;
    for (const SFolder& folder : kFolders) {
        // Bars are split off before any braces are opened, so the commas inside the braces reach
        // expanded untouched. In the row "Qss/Qss/" the name "Login/Login.qss" ends up as
        // ":/Velmo/Qss/Qss/Login/Login.qss".
        for (const QString& name : QString::fromLatin1(folder.files).split(QLatin1Char('|')))
            for (const QString& file : expanded(name))
                paths << QStringLiteral(":/Velmo/") + QLatin1String(folder.folder) + file;
    }
    return paths;
}

QString SkinLibraryPath()
{
    // VLM_PROGRAM_FOLDER has to expand to a string literal, as it is joined to the rest at compile
    // time, and has to end in a slash, as none is added. The "lib" prefix and the ".so" ending are
    // the Linux form of a library name. Whether the file exists is not checked here, so a missing
    // library shows only when the path is used.
    return QStringLiteral(VLM_PROGRAM_FOLDER "skins/libVelmoskin.so");
}

} // namespace VelmoskinTest
