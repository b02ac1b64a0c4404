#include "CMainTabWidget.h"

#include "CMainTabBar.h"

#include <QFontMetrics>

namespace Velmora {

CMainTabWidget::CMainTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new CMainTabBar(this));
}

CMainTabWidget::~CMainTabWidget() = default;

int CMainTabWidget::AddTab(const QIcon& icon, const QString& title, const QVariant& data)
{
    auto* pPlaceholder = new QWidget(this, Qt::Dialog | Qt::FramelessWindowHint);
    pPlaceholder->hide();
    const int nIndex = addTab(pPlaceholder, QString());

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    // A title is a name, not a mnemonic: its ampersands are shown as they stand.
    const QString strShown = QFontMetrics(font).elidedText(title, Qt::ElideRight, kTitleWidth);
    setTabText(nIndex, QString(strShown).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setTabToolTip(nIndex, title);
    setTabIcon(nIndex, icon);
    setIconSize(QSize(kIconSize, kIconSize));

    QMutexLocker lock(&m_mutex);
    m_mapTabData.insert(nIndex, data);
    return nIndex;
}

QVariant CMainTabWidget::GetTabData(int index) const
{
    return m_mapTabData.value(index);
}

} // namespace Velmora
