// Gallery of the data library's schedule widgets: the day widget with
// volumes, the week widget with periods of three types and the "Copy To"
// pop-up, filled with sample plans.
//   datacourt_schedule_gallery                    interactive
//   datacourt_schedule_gallery --screenshot DIR   writes day.png, week.png and copy.png and exits
#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleDaySelect.h>
#include <Datacourt/PublicScheduleFrame.h>

#include <Loomkit/CComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CPushButton.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStyleFactory>
#include <QVBoxLayout>

using namespace Datacourt;

namespace {

// QTime has no 24:00, so an end hour of 24 becomes 23:59:59 and the end minute is ignored: 18:00
// to 24:00 is stored as 18:00:00 to 23:59:59.
PublicScheduleData period(int nBeginHour, int nBeginMinute, int nEndHour, int nEndMinute, int nType, int nValue)
{
    const QTime end = nEndHour >= 24 ? QTime(23, 59, 59) : QTime(nEndHour, nEndMinute);
    return PublicScheduleData{QTime(nBeginHour, nBeginMinute), end, nType, nValue};
}

// As the plan editors set the widgets up.
void prepare(PublicScheduleBaseFrame* pFrame, bool bVolume)
{
    pFrame->layout()->setSpacing(0);
    pFrame->layout()->setContentsMargins(0, 0, 0, 0);
    pFrame->m_nRightMargin = 20;
    pFrame->SetPositionParam({60, 29, 577, 29, 577, 29, 0, 0});
    pFrame->initGUI();
    pFrame->SetVolumeVisible(bVolume);
    pFrame->SetScheduleDaySceneVolumeVisible(bVolume);
    pFrame->SetInternalTimeEnable(false, 120);
    pFrame->SetMaxItemNum(8);
}

// Days 0 to 4 share one plan with a gap from 12:00 to 13:30; days 5 and 6 hold a single period
// each. Values stay 0 because the week widget is prepared without volumes.
PublicScheduleMap weekSample()
{
    PublicScheduleMap mapWeek;
    for (int nDay = 0; nDay < 5; ++nDay)
        mapWeek[nDay] = {period(0, 0, 8, 0, 3, 0), period(8, 0, 12, 0, 1, 0), period(13, 30, 18, 0, 1, 0),
                         period(18, 0, 24, 0, 2, 0)};
    mapWeek[5] = {period(9, 0, 21, 30, 2, 0)};
    mapWeek[6] = {period(10, 0, 16, 0, 3, 0)};
    return mapWeek;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An unknown style key yields null, which setStyle ignores, so the default style stays.
    QApplication::setStyle(QStyleFactory::create("COvixStyle"));
    const QString strFolder = ":/Loomkit/Qss/Qss/Loomkit";
    // entryList returns bare file names, so the folder has to be passed along with them.
    app.setStyleSheet(Loomkit::CFile::ReadAll(QDir(strFolder).entryList(QDir::Files, QDir::NoSort), strFolder));

    // Declared after the application so that it and its child widgets are destroyed first.
    QWidget window;
    window.setObjectName("GalleryWindow");
    // The background is bound to the object name so that child widgets do not inherit it, while
    // the label rule reaches every label inside the window.
    window.setStyleSheet("#GalleryWindow { background-color: #2B2D30; } QLabel { color: #FFFFFF; }");
    auto* pLayout = new QVBoxLayout(&window);

    pLayout->addWidget(new QLabel("Day plan with volumes"));
    auto* pDay = new PublicScheduleDayPlanFrame(&window);
    prepare(pDay, true);
    // The single key 0 holds the whole day. The sample covers periods that touch (12:00 and 13:00)
    // as well as gaps (6:30 to 7:00 and 22:00 to 22:30), with values from 5 to 80.
    pDay->LoadScheduleTemplate({{0,
                                 {period(0, 0, 6, 30, 1, 10), period(7, 0, 12, 0, 1, 60), period(12, 0, 13, 0, 1, 25),
                                  period(13, 0, 22, 0, 1, 80), period(22, 30, 24, 0, 1, 5)}}});
    pLayout->addWidget(pDay);

    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Week plan, input source of new periods:"));
    auto* pType = new Loomkit::CComboBox(&window);
    pType->addItems({"HDMI", "InfoPublish", "VGA"});
    pRow->addWidget(pType);
    auto* pCopy = new Loomkit::CPushButton("Copy To", &window);
    pRow->addWidget(pCopy);
    pRow->addStretch();
    pLayout->addLayout(pRow);
    auto* pWeek = new PublicScheduleFrame(&window);
    prepare(pWeek, false);
    pWeek->LoadScheduleTemplate(weekSample());
    pLayout->addWidget(pWeek);
    pLayout->addStretch();
    // Rows count from 0 and types from 1, so "HDMI" sends 1 and "VGA" sends 3. Connected after the
    // items were added, so the initial selection of row 0 is not reported to the week widget.
    QObject::connect(pType, QOverload<int>::of(&QComboBox::currentIndexChanged), pWeek,
                     [pWeek](int nIndex) { pWeek->SignalTypeChange(nIndex + 1); });

    auto* pPopup = new PublicScheduleDaySelect(&window, false);
    QObject::connect(pPopup, &PublicScheduleDaySelect::SignalCheckedDay, pWeek, &PublicScheduleFrame::OnCheckdDay);
    // Used by both the button and the screenshot run, so both get the same day and placement. The
    // pop-up receives the week widget's day index plus one.
    const auto showPopup = [pPopup, pWeek, pCopy] {
        pPopup->SetCurCheckedDay(pWeek->GetCurDayIndex() + 1);
        // The width must be final before the position is worked out from it.
        pPopup->adjustSize();
        // Aligns the right edges just under the button: with a button 80 wide and a pop-up 200
        // wide, x is -120 from the button's left edge.
        const QPoint ptBelow = pCopy->mapToGlobal(QPoint(pCopy->width() - pPopup->width(), pCopy->height()));
        pPopup->move(ptBelow);
        pPopup->show();
    };
    QObject::connect(pCopy, &QPushButton::clicked, pPopup, showPopup);

    window.resize(760, 520);
    window.show();
    const QStringList listArgs = app.arguments();
    const int nShot = listArgs.indexOf("--screenshot");
    // Index 0 is the program name, and the option counts only when a folder follows it; otherwise
    // the gallery stays interactive.
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir dir(listArgs.at(nShot + 1));
        // Lets pending layout and show events run before the widgets are grabbed.
        QApplication::processEvents();
        bool bSaved = pDay->grab().save(dir.filePath("day.png")) && pWeek->grab().save(dir.filePath("week.png"));
        showPopup();
        QApplication::processEvents();
        // The save stands left of the && so that this picture is still written after an earlier
        // one failed; the exit code is 1 if any save failed.
        bSaved = pPopup->grab().save(dir.filePath("copy.png")) && bSaved;
        bSaved = window.grab().save(dir.filePath("gallery.png")) && bSaved;
        return bSaved ? 0 : 1;
    }
    return app.exec();
}
