#include <Datacourt/CGuideDialog.h>

#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRect>
#include <QSize>
#include <QStackedWidget>
#include <QStyle>

namespace Datacourt {

namespace {

const int kGuideWidth = 1280;
const int kGuideHeight = 768;
// The pictures' own size: the labels' at the full guide size.
const QSize kPictureSize(1258, 746);
// The guide leaves at least this share of its parent around it, so that it
// never passes for the window behind it.
const double kRoomOnParent = 0.85;

enum EArea
{
    NextArea,
    CloseArea
};

// The buttons drawn on the pictures, 96 x 32 in the picture's coordinates,
// by language (0 English, 1 Chinese), then step: next, close.
const QRect kAreas[2][CGuideDialog::kStepCount][2] = {
    {{{653, 315, 96, 32}, {757, 315, 96, 32}},
     {{473, 384, 96, 32}, {577, 384, 96, 32}},
     {{820, 232, 96, 32}, {924, 232, 96, 32}},
     {{969, 219, 96, 32}, {1073, 219, 96, 32}},
     {{1044, 219, 96, 32}, {1148, 219, 96, 32}},
     {{571, 366, 96, 32}, {571, 366, 96, 32}}},
    {{{579, 296, 96, 32}, {683, 296, 96, 32}},
     {{570, 365, 96, 32}, {674, 365, 96, 32}},
     {{838, 232, 96, 32}, {942, 232, 96, 32}},
     {{1044, 219, 96, 32}, {1148, 219, 96, 32}},
     {{1044, 219, 96, 32}, {1148, 219, 96, 32}},
     {{433, 366, 96, 32}, {537, 366, 96, 32}}},
};

int clientLanguage()
{
    return Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetClientLanguage();
}

// True when the point lies in the area (edges included); never for a
// language without areas or a step outside 0 to 5.
bool inArea(int nLanguage, int nStep, EArea eArea, const QPoint& point)
{
    if (nLanguage < 0 || nLanguage > 1 || nStep < 0 || nStep >= CGuideDialog::kStepCount)
        return false;
    return kAreas[nLanguage][nStep][eArea].contains(point);
}

// 1280 x 768, smaller in proportion on a parent that would leave too little
// of itself around the guide (a 1366 x 768 screen).
QSize guideSize(const QWidget* pParent)
{
    const QSize full(kGuideWidth, kGuideHeight);
    if (!pParent)
        return full;
    const QSize room(int(pParent->width() * kRoomOnParent), int(pParent->height() * kRoomOnParent));
    if (room.width() >= full.width() && room.height() >= full.height())
        return full;
    return full.scaled(room, Qt::KeepAspectRatio);
}

// A point on a label in the coordinates of its picture, which the style
// sheet stretches over the label.
QPoint onPicture(const QPoint& point, const QSize& labelSize)
{
    if (labelSize.isEmpty())
        return point;
    return QPoint(point.x() * kPictureSize.width() / labelSize.width(),
                  point.y() * kPictureSize.height() / labelSize.height());
}

bool isMouseEvent(QEvent::Type eType)
{
    return eType == QEvent::MouseMove || eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease ||
        eType == QEvent::MouseButtonDblClick;
}

} // namespace

CGuideDialog::CGuideDialog(const QString& strStyleSheet, EOtherLanguages eOtherLanguages, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    setupUi();
    resize(guideSize(pParent));
    placeOnParent(pParent);
    setStyleSheet(Loomkit::CFile::ReadAll(strStyleSheet));
    for (QLabel* pLabel : qAsConst(m_labels)) {
        pLabel->setMouseTracking(true);
        pLabel->installEventFilter(this);
    }
    nameLabels(eOtherLanguages);
    m_pStackedWidget->setCurrentIndex(0);
}

CGuideDialog::~CGuideDialog() = default;

void CGuideDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GreenHandGuide"));
    setWindowTitle(QCoreApplication::translate("GreenHandGuide", "GreenHandGuide"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    for (int i = 1; i <= kStepCount; ++i) {
        auto* pPage = new QWidget();
        pPage->setObjectName(QStringLiteral("page%1").arg(i));
        auto* pPageGrid = new QGridLayout(pPage);
        pPageGrid->setObjectName(QStringLiteral("gridLayout_%1").arg(i + 1));
        pPageGrid->setSpacing(0);
        pPageGrid->setContentsMargins(11, 11, 11, 11);
        auto* pLabel = new QLabel(pPage);
        pLabel->setObjectName(QStringLiteral("m_pLabel%1").arg(i));
        pPageGrid->addWidget(pLabel, 0, 0);
        m_labels.append(pLabel);
        m_pStackedWidget->addWidget(pPage);
    }
    pGrid->addWidget(m_pStackedWidget, 0, 0);
}

void CGuideDialog::placeOnParent(const QWidget* pParent)
{
    if (!pParent)
        return;
    const QRect parentRect = pParent->geometry();
    if (parentRect.width() > width())
        move(parentRect.x() + (parentRect.width() - width()) / 2,
             parentRect.y() + (parentRect.height() - height()) / 2);
    else
        move(parentRect.topLeft());
}

void CGuideDialog::nameLabels(EOtherLanguages eOtherLanguages)
{
    const int nLanguage = clientLanguage();
    if (nLanguage != 0 && nLanguage != 1 && eOtherLanguages == NoPictures)
        return;
    // The style sheet attaches the pictures by these names: polish again after renaming.
    const QString strSuffix = nLanguage == 1 ? QStringLiteral("_CN") : QStringLiteral("_en");
    for (int i = 0; i < m_labels.size(); ++i) {
        QLabel* pLabel = m_labels.at(i);
        pLabel->setObjectName(QStringLiteral("m_pLabel%1%2").arg(i + 1).arg(strSuffix));
        pLabel->style()->unpolish(pLabel);
        pLabel->style()->polish(pLabel);
        pLabel->update();
    }
}

void CGuideDialog::nextStep()
{
    const int nIndex = m_pStackedWidget->currentIndex();
    if (nIndex >= kStepCount - 1)
        return;
    m_pStackedWidget->setCurrentIndex(nIndex + 1);
    m_nStep = nIndex + 1;
}

bool CGuideDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    if (!isMouseEvent(eType) || !m_labels.contains(qobject_cast<QLabel*>(pWatched)))
        return QDialog::eventFilter(pWatched, pEvent);

    QGuiApplication::restoreOverrideCursor();
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    const QPoint pos = onPicture(pMouse->pos(), static_cast<QWidget*>(pWatched)->size());
    const int nLanguage = clientLanguage();
    if (eType == QEvent::MouseMove) {
        if (inArea(nLanguage, m_nStep, NextArea, pos) || inArea(nLanguage, m_nStep, CloseArea, pos))
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    } else if (eType == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton) {
        // The next area of the last picture has no action; a close area is
        // tested with the step as it stands after a turn.
        if (m_nStep < kStepCount - 1 && inArea(nLanguage, m_nStep, NextArea, pos))
            nextStep();
        if (inArea(nLanguage, m_nStep, CloseArea, pos))
            reject();
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

} // namespace Datacourt
