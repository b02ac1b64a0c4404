#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace Fleetdeck {

// Shared by the dialogs of the discovery panel.

// Shows an input fault the dialogs' way: the field takes the focus and the
// text appears as the toolkit's styled tool tip just under the field.
void showFieldFault(QWidget* pField, const QString& strText);

// Checks a new password and its verification in the dialogs' order (empty,
// rated unacceptable or over nMaxUtf8Bytes of UTF-8, verification empty,
// different); reports the first fault at its field in the dialog's
// translation context and answers false. nMaxUtf8Bytes 0: no byte limit.
bool checkNewPassword(const char* szContext, QLineEdit* pPassword, QLineEdit* pVerification, int nMaxUtf8Bytes = 0);

} // namespace Fleetdeck
