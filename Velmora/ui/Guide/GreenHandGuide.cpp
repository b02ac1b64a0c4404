#include "GreenHandGuide.h"

#include "GuideHotSpots.h"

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

namespace Velmora {

namespace {

const int kGuideWidth = 1280;
const int kGuideHeight = 768;

int clientLanguage()
{
    return Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetClientLanguage();
}

} // namespace

GreenHandGuide::GreenHandGuide(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    setupUi();
    resize(kGuideWidth, kGuideHeight);
    placeOnParent(pParent);
    layout()->setContentsMargins(0, 0, 0, 0);
    for (QLabel* pLabel : m_labels) {
        pLabel->setMouseTracking(true);
        pLabel->installEventFilter(this);
    }
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Guide/Guide.qss")));
    applyLanguage();
    m_pStackedWidget->setCurrentIndex(0);
}

GreenHandGuide::~GreenHandGuide() = default;

void GreenHandGuide::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GreenHandGuide"));
    resize(930, 576);
    setWindowTitle(QCoreApplication::translate("GreenHandGuide", "GreenHandGuide"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    for (int i = 1; i <= GuideHotSpots::kPageCount; ++i) {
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
    m_pStackedWidget->setCurrentIndex(GuideHotSpots::kPageCount - 1);
}

void GreenHandGuide::placeOnParent(QWidget* pParent)
{
    if (!pParent)
        return;
    const QRect parentRect = pParent->geometry();
    if (parentRect.width() > kGuideWidth) {
        move(parentRect.left() + (parentRect.width() - width()) / 2,
             parentRect.top() + (parentRect.height() - height()) / 2);
    } else {
        move(parentRect.topLeft());
    }
}

void GreenHandGuide::applyLanguage()
{
    const int nLanguage = clientLanguage();
    if (!GuideHotSpots::HasPictures(nLanguage))
        return;
    const QString strSuffix = nLanguage == 0 ? QStringLiteral("_en") : QStringLiteral("_CN");
    for (int i = 0; i < m_labels.size(); ++i) {
        QLabel* pLabel = m_labels.at(i);
        pLabel->setObjectName(QStringLiteral("m_pLabel%1%2").arg(i + 1).arg(strSuffix));
        pLabel->style()->unpolish(pLabel);
        pLabel->style()->polish(pLabel);
        pLabel->update();
    }
}

void GreenHandGuide::turnPage()
{
    const int nIndex = m_pStackedWidget->currentIndex();
    if (nIndex == GuideHotSpots::kPageCount - 1)
        return;
    m_pStackedWidget->setCurrentIndex(nIndex + 1);
    m_nStep = m_pStackedWidget->currentIndex();
}

bool GreenHandGuide::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    const bool bMouse = eType == QEvent::MouseMove || eType == QEvent::MouseButtonPress ||
        eType == QEvent::MouseButtonRelease || eType == QEvent::MouseButtonDblClick;
    if (!bMouse || !m_labels.contains(qobject_cast<QLabel*>(pWatched)))
        return QDialog::eventFilter(pWatched, pEvent);

    QGuiApplication::restoreOverrideCursor();
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    const QPoint pos = pMouse->pos();
    const int nLanguage = clientLanguage();
    if (eType == QEvent::MouseMove) {
        if (GuideHotSpots::Contains(nLanguage, m_nStep, GuideHotSpots::Next, pos) ||
            GuideHotSpots::Contains(nLanguage, m_nStep, GuideHotSpots::Close, pos))
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    } else if (eType == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton) {
        // On the last page the next area only shows the hand.
        if (m_nStep < GuideHotSpots::kPageCount - 1 &&
            GuideHotSpots::Contains(nLanguage, m_nStep, GuideHotSpots::Next, pos))
            turnPage();
        else if (GuideHotSpots::Contains(nLanguage, m_nStep, GuideHotSpots::Close, pos))
            reject();
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

} // namespace Velmora
