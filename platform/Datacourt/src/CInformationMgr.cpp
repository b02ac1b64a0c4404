#include "Datacourt/CInformationMgr.h"

#include "DcLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace Datacourt {

namespace {

// Closes its window on a click, for notices that stay.
class CNoticeLabel : public QLabel
{
public:
    CNoticeLabel() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
};

} // namespace

CInformationMgr::CInformationMgr() = default;

CInformationMgr::~CInformationMgr()
{
    delete m_pNotice;
}

QWidget* CInformationMgr::currentNotice() const
{
    return m_pNotice;
}

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& strText, QWidget* parent, bool bWarning,
                                                         bool bStay)
{
    m_shownTexts << strText;
    delete m_pNotice;
    auto* pNotice = new CNoticeLabel();
    m_pNotice = pNotice;
    pNotice->setAttribute(Qt::WA_DeleteOnClose);
    pNotice->setAttribute(Qt::WA_ShowWithoutActivating);
    pNotice->setObjectName(bWarning ? QStringLiteral("CInformationWarning") : QStringLiteral("CInformation"));
    pNotice->setText(strText);
    pNotice->setWordWrap(true);
    pNotice->setMargin(12);
    pNotice->setMinimumWidth(240);
    pNotice->setMaximumWidth(400);
    pNotice->setStyleSheet(bWarning ? QStringLiteral("QLabel { background: #3A2020; color: #FF8080; border: 1px solid #FF5353; }")
                                    : QStringLiteral("QLabel { background: #2B2B2B; color: #FFFFFF; border: 1px solid #555555; }"));
    pNotice->adjustSize();
    QScreen* pScreen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (pScreen) {
        const QRect area = pScreen->availableGeometry();
        pNotice->move(area.right() - pNotice->width() - 16, area.bottom() - pNotice->height() - 16);
    }
    pNotice->show();
    if (!bStay)
        QTimer::singleShot(kShowMs, pNotice, &QWidget::close);
}

} // namespace Datacourt
