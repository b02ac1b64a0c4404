#pragma once
// What the device page's side panels (upgrade, general code, alarm details)
// share: their style sheet and a title row with the close button.
// GUI thread only.

class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

namespace Loomkit {
class CIconToolButton;
}

namespace Fleetdeck {

// Gives pPanel the side panels' style sheet ("DevicePanels.qss").
void applyDevicePanelStyle(QWidget* pPanel);

// Makes, in pParent, the title label "labelTitle" (32 high) and the close
// button "toolButtonClose" (24 x 24), and returns the row holding both; the
// caller places the row in its layout.
QHBoxLayout* makeDevicePanelTitleRow(QWidget* pParent, const QString& strTitle, QLabel*& pTitle,
                                     Loomkit::CIconToolButton*& pCloseButton);

} // namespace Fleetdeck
