/*
 * Sets up the parts that several side panels have in common, so that each panel gets the same look
 * from the same calls. The two row builders hand their widgets back through reference parameters,
 * which the caller then uses for its signal connections.
 */
#include "DevicePanelChrome.h"

#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CPushButton.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace Fleetdeck {

void applyDevicePanelStyle(QWidget* pPanel)
{
    pPanel->setAutoFillBackground(true);
    // The name is joined to a Qt resource prefix, so the sheet comes from the application's
    // resources.
    pPanel->setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("DevicePanels.qss")},
                                                  QStringLiteral(":/VLM/Qss/DeviceManage/")));
}

// The widgets belong to pParent at once, but the returned row has no parent until the caller adds
// it to a layout.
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
    // Stretch 1 gives the title the spare width, which keeps the close button at the right edge.
    pRow->addWidget(pTitle, 1);
    pRow->addWidget(pCloseButton);
    return pRow;
}

QHBoxLayout* makeDevicePanelButtonRow(QWidget* pParent, Loomkit::CPushButton*& pConfirm, Loomkit::CPushButton*& pCancel)
{
    const auto makeButton = [pParent](const char* szName, const char* szText) {
        auto* pButton = new Loomkit::CPushButton(pParent);
        pButton->setObjectName(QLatin1String(szName));
        // The lookup context has to match the one in QT_TRANSLATE_NOOP below, or the text stays
        // untranslated.
        pButton->setText(QCoreApplication::translate("Fleetdeck::DevicePanelChrome", szText));
        pButton->setFixedSize(96, 32);
        return pButton;
    };
    pConfirm = makeButton("pushButtonConfirm", QT_TRANSLATE_NOOP("Fleetdeck::DevicePanelChrome", "Confirm"));
    pCancel = makeButton("pushButtonCancel", QT_TRANSLATE_NOOP("Fleetdeck::DevicePanelChrome", "Cancel"));
    auto* pRow = new QHBoxLayout;
    pRow->addStretch(1);
    pRow->addWidget(pConfirm);
    pRow->addWidget(pCancel);
    return pRow;
}

} // namespace Fleetdeck
