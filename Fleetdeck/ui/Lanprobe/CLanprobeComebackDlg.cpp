/*
 * Resets one terminal's password through two library calls, getDeviceConfigAt for the export and
 * resetPasswdAt for the reset, both addressed by the serial in m_record and the endpoint in
 * m_target.at. The constructor builds the form, sizes it and connects the buttons; after that the
 * slots drive the work. An import only leaves a path in m_strImportPath, which OnComebackinfo()
 * later hands to the library, so a file has to be picked before a confirm can send anything.
 * Before either library call targetStands() is asked, and a false answer means the dialog has
 * already been rejected.
 */
#include "CLanprobeComebackDlg.h"

#include "CPasswordStrengthMeter.h"
#include "ILanprobeApi.h"
#include "PasswordChecks.h"

#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/LoomkitFileDialog.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace Fleetdeck {

namespace {

Q_LOGGING_CATEGORY(lcComeback, "vlm.fleetdeck.lanprobe")

constexpr char kComebackContext[] = "UiLanprobeComebackDlg";

// Looks up a string in kComebackContext. The literals are marked with the same context name at
// each call; if the two differed, the lookup would miss and the English source text would show.
QString comebackText(const char* szText)
{
    return QCoreApplication::translate(kComebackContext, szText);
}

QLabel* comebackLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// setMaxLength counts UTF-16 units, while the reset record is filled with UTF-8 bytes: 16 letters
// of two bytes each fit the field but make 32 bytes, so this limit does not replace the check on
// confirm.
Datacourt::CVLMValidatePasswordLineEdit* passwordField(const char* szName, QWidget* pParent)
{
    auto* pField = new Datacourt::CVLMValidatePasswordLineEdit(pParent);
    pField->setObjectName(QLatin1String(szName));
    pField->setFixedSize(240, 32);
    pField->setEchoMode(QLineEdit::Password);
    pField->setMaxLength(16);
    return pField;
}

} // namespace

CLanprobeComebackDlg::CLanprobeComebackDlg(QWidget* pParent, const LanprobeDeviceRecord& record,
                                           const SActionAt& target)
    : Loomkit::CBaseDialogWithBottom(pParent), m_record(record), m_target(target)
{
    // Has to run first: the size hint below depends on the finished form, and the connections need
    // the buttons and the password field it creates.
    buildForm();
    // The tip wraps to more lines than 325 px leave room for in some fonts
    // and languages; the terminal's name (a serial of up to 47 characters)
    // is never cut: the dialog is as wide as it needs.
    const int nWidth = std::max(378, sizeHint().width());
    // The height is asked for the final width, because the wrapped tip gets taller as the dialog
    // gets narrower. Where the layout has no such dependence heightForWidth() gives -1 and 325
    // stands.
    setFixedSize(nWidth, std::max(325, heightForWidth(nWidth)));
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnComebackinfo()));
    connect(m_pBtnExport, &QPushButton::clicked, this, &CLanprobeComebackDlg::OnExportFile);
    connect(m_pBtnImport, &QPushButton::clicked, this, &CLanprobeComebackDlg::OnImportFile);
    connect(m_pPasswordLEdit, &Datacourt::CVLMValidatePasswordLineEdit::SignalTextChanged, this,
            &CLanprobeComebackDlg::OnTextChanged);
    SetTitle(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Restore Default Password")));
    m_pMeter->showStrength(QString());
}

CLanprobeComebackDlg::~CLanprobeComebackDlg() = default;

// Fills the base dialog's form widget. The controls get pForm as their parent, so Qt deletes them
// with it and the member pointers own nothing.
void CLanprobeComebackDlg::buildForm()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setObjectName(QStringLiteral("UiLanprobeComebackDlg"));
    pForm->setWindowTitle(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Modify the selected device")));
    auto* pGrid = new QGridLayout(pForm);

    m_pBtnExport = new Loomkit::CPushButton(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export")), pForm);
    m_pBtnExport->setObjectName(QStringLiteral("m_pBtnExport"));
    m_pBtnExport->setFixedSize(102, 32);
    m_pBtnImport = new Loomkit::CPushButton(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Import")), pForm);
    m_pBtnImport->setObjectName(QStringLiteral("m_pBtnImport"));
    m_pBtnImport->setFixedSize(102, 32);
    m_pPasswordLEdit = passwordField("m_pPasswordLEdit", pForm);
    m_pPasswordVerLEdit = passwordField("m_pPasswordVerLEdit", pForm);
    m_pMeter = new CPasswordStrengthMeter(kComebackContext, pForm);
    auto* pTip =
        new QLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg",
                                                  "Valid password range [8-16]. You can use a combination of "
                                                  "numbers, lowercase, uppercase and special character for your "
                                                  "password with at least two kinds of them contained.")),
                   pForm);
    pTip->setObjectName(QStringLiteral("m_pLabelLevelTip"));
    pTip->setEnabled(false);
    pTip->setWordWrap(true);

    // The terminal the reset acts on, as the operator chose it: its serial
    // and where it is reached.
    auto* pTerminal = new QLabel(
        comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "%1 at %2"))
            .arg(recordText(m_record.serialNo),
                 QString::fromLatin1(m_target.at.szIPv4,
                                     static_cast<int>(qstrnlen(m_target.at.szIPv4, sizeof(m_target.at.szIPv4))))),
        pForm);
    // The address is read up to its terminator or the end of szIPv4, whichever comes first. The
    // two-argument arg() fills both places in one pass, so a "%2" inside the serial would stay
    // plain text.
    pTerminal->setObjectName(QStringLiteral("m_pLabelTerminal"));
    // Keeps characters such as "<" in the serial or address from being taken as markup.
    pTerminal->setTextFormat(Qt::PlainText);

    pGrid->addWidget(comebackLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Terminal")), pForm), 0, 0);
    pGrid->addWidget(pTerminal, 0, 1);
    pGrid->addWidget(comebackLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export File")), pForm), 1,
                     0);
    pGrid->addWidget(m_pBtnExport, 1, 1);
    pGrid->addWidget(comebackLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Import File")), pForm), 2,
                     0);
    pGrid->addWidget(m_pBtnImport, 2, 1);
    pGrid->addWidget(comebackLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Password")), pForm), 3, 0);
    pGrid->addWidget(m_pPasswordLEdit, 3, 1);
    pGrid->addWidget(m_pMeter, 4, 1);
    pGrid->addWidget(pTip, 5, 1);
    pGrid->addWidget(comebackLabel(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Verification")), pForm), 6,
                     0);
    pGrid->addWidget(m_pPasswordVerLEdit, 6, 1);
}

// A target without an fnStands check counts as standing. On false, callers must return at once,
// without a toast or accept() of their own.
bool CLanprobeComebackDlg::targetStands()
{
    if (!m_target.fnStands || m_target.fnStands())
        return true;
    qCWarning(lcComeback) << "the target of" << recordBytes(m_record.serialNo) << "moved: nothing sent";
    reject();
    return false;
}

// The toast is given the opener's widget, not this dialog, because OnComebackinfo() closes the
// dialog right after showing one.
void CLanprobeComebackDlg::toast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, parentWidget(), false, false, false, false);
}

void CLanprobeComebackDlg::OnTextChanged(const QString& strText)
{
    m_pMeter->showStrength(strText);
}

// The request is fetched before the operator names a file, so a refusal leaves no new or emptied
// file behind. Cancelling the file dialog ends quietly, without a toast.
void CLanprobeComebackDlg::OnExportFile()
{
    if (!targetStands())
        return;
    LANPROBE_RESET_REQUEST request;
    // Gives dwLength a defined value even when the call fills nothing; the warning below prints
    // it.
    std::memset(&request, 0, sizeof(request));
    // Held in a local so that the pointer passed to the library stays valid for the whole call.
    const QByteArray baSerial = recordBytes(m_record.serialNo);
    const int nResult = ILanprobeApi::current()->getDeviceConfigAt(
        baSerial.constData(), &m_target.at, LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request, sizeof(request));
    // The length decides how many bytes are later written from byData, so it is bounded before
    // use: 256 passes, 257 is refused.
    if (nResult == 0 || request.dwLength > kMaxRequest) {
        qCWarning(lcComeback) << "reading the reset request of" << baSerial
                              << "failed:" << (nResult == 0 ? "refused" : "length over 256") << request.dwLength;
        toast(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export failed.")));
        return;
    }
    QString strPath =
        Loomkit::GetSaveFileName(this, comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export File")),
                                 QStringLiteral("."), QStringLiteral("*.xml"));
    if (strPath.isEmpty())
        return;
    // A typed "request" becomes "request.xml"; a name that already ends in ".xml" is kept.
    if (!strPath.endsWith(QLatin1String(".xml")))
        strPath += QLatin1String(".xml");
    QFile file(strPath);
    // A short write counts as a failure. QFile buffers its output, so the flush is needed to bring
    // out an error such as a full disk before success is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(request.byData), request.dwLength) !=
            static_cast<qint64>(request.dwLength) ||
        !file.flush()) {
        qCWarning(lcComeback) << "writing the reset request to" << strPath << "failed:" << file.errorString();
        toast(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export failed.")));
        return;
    }
    file.close();
    toast(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Export completed.")));
}

// Only the path is remembered; the file is not opened here. Cancelling leaves the path empty, so
// an earlier pick is forgotten and confirm asks for a file again.
void CLanprobeComebackDlg::OnImportFile()
{
    m_strImportPath.clear();
    m_strImportPath = Loomkit::GetOpenFileName(
        this, comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Import File")), QStringLiteral("."));
    if (!m_strImportPath.isEmpty())
        toast(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Importing succeeded.")));
}

// A refused password or a missing import returns early and keeps the dialog open for another try.
// Past those checks, everything but a moved target ends in a toast and accept(), so an accepted
// dialog does not by itself mean that the terminal was reset.
void CLanprobeComebackDlg::OnComebackinfo()
{
    // The reset record holds 16 bytes of password: a longer one is refused, never cut.
    if (!checkNewPassword(kComebackContext, m_pPasswordLEdit, m_pPasswordVerLEdit, 16))
        return;
    m_strPassword = m_pPasswordLEdit->text();
    LANPROBE_RESET_INFO info;
    std::memset(&info, 0, sizeof(info));
    setRecordText(info.szPassword, m_strPassword.toUtf8());
    if (m_strImportPath.isEmpty()) {
        toast(comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Please import file.")));
        return;
    }
    // The limit applies to the converted bytes, not the characters: 100 characters of three bytes
    // each make 300 and exceed 259.
    const QByteArray baPath = Loomkit::ConvertFromUnicode(m_strImportPath);
    // Stays 0 when the path is too long and no call is made, which leads to the same failure toast
    // as a refused reset.
    int nResult = 0;
    if (baPath.size() > kMaxPath)
        qCWarning(lcComeback) << "the reset file's path does not fit 259 bytes:" << baPath.size();
    else if (!targetStands()) {
        // The dialog is already rejected here, so the toast and accept() below must be skipped.
        return;
    } else {
        setRecordText(info.szFilePath, baPath);
        nResult =
            ILanprobeApi::current()->resetPasswdAt(recordBytes(m_record.serialNo).constData(), &m_target.at, &info);
        // Only 1 counts as success here, whereas the export takes any nonzero result.
        if (nResult != 1)
            qCWarning(lcComeback) << "the password reset of" << recordBytes(m_record.serialNo)
                                  << "failed:" << ILanprobeApi::current()->lastError();
    }
    toast(nResult == 1 ? comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "The password is reset."))
                       : comebackText(QT_TRANSLATE_NOOP("UiLanprobeComebackDlg", "Operate failed.")));
    accept();
}

} // namespace Fleetdeck
