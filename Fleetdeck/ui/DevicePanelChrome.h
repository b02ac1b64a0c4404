#pragma once
// What the device page's side panels (upgrade, general code, alarm details)
// share: their style sheet, a title row with the close button and the
// Confirm / Cancel row.
// GUI thread only.

class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

namespace Loomkit {
class CIconToolButton;
class CPushButton;
} // namespace Loomkit

namespace Fleetdeck {

// Gives pPanel the side panels' style sheet ("DevicePanels.qss").
void applyDevicePanelStyle(QWidget* pPanel);

// Makes, in pParent, the title label "labelTitle" (32 high) and the close
// button "toolButtonClose" (24 x 24), and returns the row holding both; the
// caller places the row in its layout.
QHBoxLayout* makeDevicePanelTitleRow(QWidget* pParent, const QString& strTitle, QLabel*& pTitle,
                                     Loomkit::CIconToolButton*& pCloseButton);

// Makes, in pParent, "pushButtonConfirm" "Confirm" and "pushButtonCancel"
// "Cancel" (96 x 32 each) and returns the row that holds them at its right.
QHBoxLayout* makeDevicePanelButtonRow(QWidget* pParent, Loomkit::CPushButton*& pConfirm,
                                      Loomkit::CPushButton*& pCancel);

} // namespace Fleetdeck
