#include "CVlmMainFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/PageTable.h"

#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTabWidget>

namespace Velmora {

CVlmMainFrame::CVlmMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_pTabWidget(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Velmora"));
    m_pTabWidget->setObjectName(QStringLiteral("m_pTabWidget"));
    setCentralWidget(m_pTabWidget);
    std::vector<ovixhub::IClientManagerPluginAPI*> plugins;
    Keel::CSingleton<CPluginManager>::Instance()->getManagerPlugins(plugins);
    for (ovixhub::IClientManagerPluginAPI* plugin : plugins) {
        ovixhub::IAbstractManagerUI* page = plugin->getManagerUI();
        if (!page || !page->widget())
            continue;
        const int index = m_pTabWidget->addTab(page->widget(), page->icon(), page->title());
        m_pTabWidget->setTabToolTip(index, PluginTooltip(plugin->pluginName()));
    }
    resize(1280, 800);
}

// Placed in the tabs, the plug-ins' page widgets belong to this window.
CVlmMainFrame::~CVlmMainFrame() = default;

} // namespace Velmora

namespace Velmora {

void CVlmMainFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    QApplication::quit();
}

} // namespace Velmora
