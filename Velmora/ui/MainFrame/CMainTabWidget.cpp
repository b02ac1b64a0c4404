#include "CMainTabWidget.h"

#include "CMainTabBar.h"

namespace Velmora {

CMainTabWidget::CMainTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new CMainTabBar(this));
    // A page title is read whole; a strip too narrow for all shortens them.
    tabBar()->setElideMode(Qt::ElideRight);
}

CMainTabWidget::~CMainTabWidget() = default;

int CMainTabWidget::AddTab(const QIcon& icon, const QString& title, const QVariant& data)
{
    auto* pPlaceholder = new QWidget(this, Qt::Dialog | Qt::FramelessWindowHint);
    pPlaceholder->hide();
    const int nIndex = addTab(pPlaceholder, QString());

    // A title is a name, not a mnemonic: its ampersands are shown as they stand.
    setTabText(nIndex, QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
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
