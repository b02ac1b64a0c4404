/*
 * Gives dialogs one way to report an input fault at its field and one check for a new password
 * typed twice. checkNewPassword reports through showFieldFault and stops at the first fault.
 */
#include "PasswordChecks.h"

#include "CPasswordStrengthMeter.h"

#include <Loomkit/CToolTip.h>

#include <QCoreApplication>
#include <QLineEdit>

namespace Fleetdeck {

void showFieldFault(QWidget* pField, const QString& strText)
{
    pField->setFocus(Qt::OtherFocusReason);
    // The tip is given a screen position, so the field's top left corner is mapped first.
    Loomkit::CToolTip::ShowText(pField->mapToGlobal(QPoint(0, 0)), strText, pField);
}

// The byte limit counts UTF-8: 10 characters of two bytes each make 20 bytes, over a limit of 16.
bool checkNewPassword(const char* szContext, QLineEdit* pPassword, QLineEdit* pVerification, int nMaxUtf8Bytes)
{
    const QString strPassword = pPassword->text();
    const QString strVerification = pVerification->text();
    // The texts are marked under CActiveDeviceDialog but looked up under szContext, so another
    // context needs its own entries or the English text is shown.
    const auto fault = [szContext](QLineEdit* pField, const char* szText) {
        showFieldFault(pField, QCoreApplication::translate(szContext, szText));
        return false;
    };
    if (strPassword.isEmpty())
        return fault(pPassword, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Password cannot be empty."));
    // A password the terminal's field cannot hold whole is refused, never cut.
    if (CPasswordStrengthMeter::rate(strPassword) == 0 ||
        (nMaxUtf8Bytes > 0 && strPassword.toUtf8().size() > nMaxUtf8Bytes))
        return fault(pPassword,
                     QT_TRANSLATE_NOOP("CActiveDeviceDialog",
                                       "Valid password range [8-16]. You can use a combination of "
                                       "numbers, lowercase, uppercase and special character for your "
                                       "password with at least two kinds of them contained."));
    if (strVerification.isEmpty())
        return fault(pVerification, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Password cannot be empty."));
    if (strPassword != strVerification)
        return fault(pVerification, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "The password you typed do not match."));
    return true;
}

} // namespace Fleetdeck
