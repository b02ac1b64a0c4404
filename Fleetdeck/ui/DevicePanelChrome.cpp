#include "DevicePanelChrome.h"

#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace Fleetdeck {

void applyDevicePanelStyle(QWidget* pPanel)
{
    pPanel->setAutoFillBackground(true);
    pPanel->setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("DevicePanels.qss")},
                                                  QStringLiteral(":/VLM/Qss/DeviceManage/")));
}

QHBoxLayout* makeDevicePanelTitleRow(QWidget* pParent, const QString& strTitle, QLabel*& pTitle,
                                     Loomkit::CIconToolButton*& pCloseButton)
{
    pTitle = new QLabel(strTitle, pParent);
    pTitle->setObjectName(QStringLiteral("labelTitle"));
    pTitle->setFixedHeight(32);
    pCloseButton = new Loomkit::CIconToolButton(pParent);
    pCloseButton->setObjectName(QStringLiteral("toolButtonClose"));
    pCloseButton->setFixedSize(24, 24);
    pCloseButton->setIconSize(QSize(24, 24));
    pCloseButton->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/close.png")));
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->addWidget(pTitle, 1);
    pRow->addWidget(pCloseButton);
    return pRow;
}

} // namespace Fleetdeck
