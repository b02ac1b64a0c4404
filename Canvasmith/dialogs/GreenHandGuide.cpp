#include "dialogs/GreenHandGuide.h"

#include "dialogs/GuideAreas.h"

#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>

namespace Canvasmith {

namespace {

const int kGuideWidth = 1280;
const int kGuideHeight = 768;

int clientLanguage()
{
    return Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetClientLanguage();
}

bool isMouseEvent(QEvent::Type eType)
{
    return eType == QEvent::MouseMove || eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease ||
        eType == QEvent::MouseButtonDblClick;
}

} // namespace

GreenHandGuide::GreenHandGuide(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    setupUi();
    resize(kGuideWidth, kGuideHeight);
    placeOnParent(pParent);
    layout()->setContentsMargins(0, 0, 0, 0);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Canvasmith/Canvasmith.qss")));
    for (QLabel* pLabel : qAsConst(m_labels)) {
        pLabel->setMouseTracking(true);
        pLabel->installEventFilter(this);
    }
    nameLabels(clientLanguage());
    m_pStackedWidget->setCurrentIndex(0);
}

GreenHandGuide::~GreenHandGuide() = default;

void GreenHandGuide::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GreenHandGuide"));
    resize(931, 602);
    setWindowTitle(QCoreApplication::translate("GreenHandGuide", "GreenHandGuide"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    for (int i = 1; i <= GuideAreas::kStepCount; ++i) {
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
    m_pStackedWidget->setCurrentIndex(GuideAreas::kStepCount - 1);
}

void GreenHandGuide::placeOnParent(const QWidget* pParent)
{
    if (!pParent)
        return;
    const QRect parentRect = pParent->geometry();
    if (parentRect.width() > kGuideWidth)
        move(parentRect.x() + (parentRect.width() - kGuideWidth) / 2,
             parentRect.y() + (parentRect.height() - kGuideHeight) / 2);
    else
        move(parentRect.topLeft());
}

void GreenHandGuide::nameLabels(int nLanguage)
{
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

void GreenHandGuide::nextStep()
{
    const int nIndex = m_pStackedWidget->currentIndex();
    if (nIndex >= GuideAreas::kStepCount - 1)
        return;
    m_pStackedWidget->setCurrentIndex(nIndex + 1);
    m_nStep = nIndex + 1;
}

bool GreenHandGuide::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    if (!isMouseEvent(eType) || !m_labels.contains(qobject_cast<QLabel*>(pWatched)))
        return QDialog::eventFilter(pWatched, pEvent);

    QGuiApplication::restoreOverrideCursor();
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    const QPoint pos = pMouse->pos();
    const int nLanguage = clientLanguage();
    if (eType == QEvent::MouseMove) {
        if (GuideAreas::contains(nLanguage, m_nStep, GuideAreas::Next, pos) ||
            GuideAreas::contains(nLanguage, m_nStep, GuideAreas::Close, pos))
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    } else if (eType == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton) {
        // The next area of the last picture has no action; a close area is
        // tested with the step as it stands after a turn.
        if (m_nStep < GuideAreas::kStepCount - 1 && GuideAreas::contains(nLanguage, m_nStep, GuideAreas::Next, pos))
            nextStep();
        if (GuideAreas::contains(nLanguage, m_nStep, GuideAreas::Close, pos))
            reject();
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

} // namespace Canvasmith
