/*
 * Rates a new authentication code while it is typed, and on confirmation saves it and hands it out
 * to the terminals. Each text change runs onEditPassword(), which redraws the strength display.
 * onConfirmBtnClicked() checks the code, saves it, and then runs push() under the wait watcher;
 * push() queues one pushTo() per terminal concerned and waits for them all. The jobs share the
 * failure list, which addFailure() fills under the mutex and the confirm handler reads once the
 * job is over. Saving has to come before pushing, so that no terminal receives a code the client
 * does not hold.
 */
#include "ui/GeneralAuthentication/GeneralAuthenticationConfig.h"

#include "ui/DevicePanelChrome.h"
#include "model/DeviceRegistries.h"

#include <CBackgroundWorkGroup.h>

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/TerminalParamInterface.h>
#include <Keel/CSingleton.h>
#include <Keel/EncryptLevel.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CWaitWatcher.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

#include <future>
#include <mutex>
#include <vector>

namespace Fleetdeck {

namespace {

constexpr int kPriority = 3;
// Both limits appear in the tool tip, and the upper one also goes to the field's validator.
// Confirm itself decides by the strength rating.
constexpr int kMinCodeLength = 8;
constexpr int kMaxCodeLength = 16;
const char kGrey[] = "background-color: #808080";

// Bars lit, their colour and the word of each strength level.
struct SLevel
{
    int nBars;
    const char* szStyle;
    const char* szText;
};

// Indexed by the rating from GetEnCryptLevel, so the order matters: rating 0 is the first row and
// lights one bar, rating 3 the last and lights four. The words are just marked for translation
// here and go through tr() where they are shown; the context string must match the class for that
// lookup to work.
const SLevel kLevels[] = {
    {1, "background-color: #FF5353", QT_TRANSLATE_NOOP("Fleetdeck::GeneralAuthenticationConfig", "Risk")},
    {2, "background-color: #FFA118", QT_TRANSLATE_NOOP("Fleetdeck::GeneralAuthenticationConfig", "Weak")},
    {3, "background-color: #FFD718", QT_TRANSLATE_NOOP("Fleetdeck::GeneralAuthenticationConfig", "Medium")},
    {4, "background-color: #3BCD8D", QT_TRANSLATE_NOOP("Fleetdeck::GeneralAuthenticationConfig", "Strong")},
};

QLabel* bar(const char* szName, QWidget* pParent)
{
    auto* pBar = new QLabel(pParent);
    pBar->setObjectName(QString::fromLatin1(szName));
    pBar->setFixedSize(54, 4);
    return pBar;
}

} // namespace

GeneralAuthenticationConfig::GeneralAuthenticationConfig(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : Datacourt::CAnimationBaseFrame(pShade, pParent)
{
    // Must run first: the widget pointers connected below are null until it has created them.
    setupUi();
    connect(m_pConfirm, &QAbstractButton::clicked, this, &GeneralAuthenticationConfig::onConfirmBtnClicked);
    connect(m_pCancel, &QAbstractButton::clicked, this, &GeneralAuthenticationConfig::onCancle);
    connect(m_pCloseButton, &QAbstractButton::clicked, this, &GeneralAuthenticationConfig::onCancle);
    // Called once by hand to draw the unlit bars, since textChanged is not emitted until the text
    // first changes.
    onEditPassword(QString());
    connect(m_pEdit, &QLineEdit::textChanged, this, &GeneralAuthenticationConfig::onEditPassword);
    // Confirm shows this same tool tip as its message when it refuses a weak code, so the text has
    // to state the rules for a code.
    m_pEdit->setToolTip(tr("ThePasswordLengthIs%1-%2BitsAndContainsAtLeastTwoUpperAndLowerCaseLettersAndNumbers")
                            .arg(kMinCodeLength)
                            .arg(kMaxCodeLength));
    m_pEdit->setValidator(new Loomkit::CRegExpValidator(kMaxCodeLength, m_pEdit));
}

GeneralAuthenticationConfig::~GeneralAuthenticationConfig() = default;

void GeneralAuthenticationConfig::setupUi()
{
    setObjectName(QStringLiteral("GeneralAuthenticationConfigUI"));
    resize(782, 706);
    applyDevicePanelStyle(this);

    // Also sets m_pTitle and m_pCloseButton; the constructor connects the button afterwards. The
    // button row further down does the same for m_pConfirm and m_pCancel.
    auto* pTitleRow =
        makeDevicePanelTitleRow(this, tr("Modify the general authentication codes"), m_pTitle, m_pCloseButton);

    m_pCodeLabel = new QLabel(tr("General authentication codes"), this);
    m_pCodeLabel->setObjectName(QStringLiteral("labelDevicePwd"));
    m_pCodeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The panel is narrow at 1366 px: the label wraps rather than being cut.
    m_pCodeLabel->setWordWrap(true);
    m_pEdit = new Loomkit::CPasswordLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("lineEditPwd"));
    m_pEdit->setFixedSize(240, 32);
    m_pLevelFirst = bar("m_pLevelFirst", this);
    m_pLevelSecond = bar("m_pLevelSecond", this);
    m_pLevelThird = bar("m_pLevelThird", this);
    m_pLevelFourth = bar("labelFour", this);
    m_labelLocalPwdLevel = new QLabel(this);
    m_labelLocalPwdLevel->setObjectName(QStringLiteral("m_labelLocalPwdLevel"));
    // As wide as its widest text needs ("Medium" is wider than 64 px in some fonts).
    m_labelLocalPwdLevel->ensurePolished();
    // Measured after polishing, so that a font from the style sheet is already in effect. 64 is
    // the minimum: translated words of 50, 58 and 71 px give a width of 71, and the label does not
    // change size as the rating changes.
    int nLevelWidth = 64;
    for (const SLevel& level : kLevels)
        nLevelWidth = std::max(nLevelWidth, m_labelLocalPwdLevel->fontMetrics().horizontalAdvance(tr(level.szText)));
    m_labelLocalPwdLevel->setFixedSize(nLevelWidth, 20);
    auto* pBars = new QHBoxLayout;
    pBars->setSpacing(2);
    for (QLabel* pBar : {m_pLevelFirst, m_pLevelSecond, m_pLevelThird, m_pLevelFourth})
        pBars->addWidget(pBar);
    pBars->addSpacing(8);
    pBars->addWidget(m_labelLocalPwdLevel);
    pBars->addStretch(1);

    auto* pForm = new QGridLayout;
    pForm->setHorizontalSpacing(12);
    pForm->setVerticalSpacing(8);
    pForm->addWidget(m_pCodeLabel, 0, 0);
    pForm->addWidget(m_pEdit, 0, 1);
    pForm->addLayout(pBars, 1, 1);
    // The empty third column takes the spare width, which keeps the label and field together at
    // the left.
    pForm->setColumnStretch(2, 1);

    QHBoxLayout* pButtons = makeDevicePanelButtonRow(this, m_pConfirm, m_pCancel);

    auto* pColumn = new QVBoxLayout(this);
    pColumn->setContentsMargins(20, 16, 20, 20);
    pColumn->setSpacing(24);
    pColumn->addLayout(pTitleRow);
    pColumn->addLayout(pForm);
    pColumn->addStretch(1);
    pColumn->addLayout(pButtons);
}

void GeneralAuthenticationConfig::clearCode()
{
    // Clearing a filled field emits textChanged, which resets the bars and the word through
    // onEditPassword(). An empty field emits nothing, but its display is unlit already.
    m_pEdit->clear();
}

void GeneralAuthenticationConfig::onEditPassword(const QString& strPassword)
{
    const int nLevel = Keel::EncryptLevel::GetEnCryptLevel("admin", strPassword.trimmed().toStdString());
    QLabel* const bars[] = {m_pLevelFirst, m_pLevelSecond, m_pLevelThird, m_pLevelFourth};
    // All bars go back to grey first, so that none stays lit when the rating falls, for example
    // from four bars to two.
    for (QLabel* pBar : bars)
        pBar->setStyleSheet(QLatin1String(kGrey));
    m_labelLocalPwdLevel->clear();
    // An empty field shows no rating at all, not even the lowest, and a rating outside the table
    // leaves the bars grey instead of reading past its end.
    if (strPassword.isEmpty() || nLevel < 0 || nLevel >= int(std::size(kLevels)))
        return;
    // A rating of 2 picks the third row: bars 0 to 2 turn yellow and the word is Medium.
    const SLevel& level = kLevels[nLevel];
    for (int i = 0; i < level.nBars; ++i)
        bars[i]->setStyleSheet(QLatin1String(level.szStyle));
    m_labelLocalPwdLevel->setText(tr(level.szText));
}

void GeneralAuthenticationConfig::onCancle()
{
    onHideFrame();
}

void GeneralAuthenticationConfig::onConfirmBtnClicked()
{
    const QString strCode = m_pEdit->text();
    if (strCode.isEmpty()) {
        Loomkit::CToolTip::ShowText(m_pEdit->mapToGlobal(QPoint(0, 0)),
                                    tr("General authentication codes can't be empty."));
        return;
    }
    const std::string strUtf8 = strCode.toStdString();
    // Refuses rating 0, shown as Risk, and any negative result; Weak is the lowest rating that
    // passes.
    if (Keel::EncryptLevel::GetEnCryptLevel("admin", strUtf8) < 1) {
        m_pEdit->setFocus();
        Loomkit::CToolTip::ShowText(m_pEdit->mapToGlobal(QPoint(0, 0)), m_pEdit->toolTip(), m_pEdit);
        return;
    }
    auto* pCodes = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance();
    // The code in use is neither saved nor pushed again, and the panel stays open.
    if (strUtf8 == pCodes->getGeneralAuthCode()) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Modify the general authentication codes."));
        return;
    }
    // A code the client could not keep is never pushed: terminals taking it could no longer register.
    if (!pCodes->updateGeneralAuthCode(strUtf8)) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("The general authentication codes could not be saved."));
        return;
    }
    // The failure list is read below without its mutex. That relies on RunJob() returning after
    // push() has ended, and on push() waiting for every job that could still add a line.
    Loomkit::CWaitWatcher::Instance()->RunJob(window(), [this, strUtf8] { push(strUtf8); });
    if (m_listFailedInfo.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Modify the general authentication codes."));
    for (const QString& strLine : m_listFailedInfo)
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strLine);
    // The panel closes even when some terminals failed: the code is saved by then, and the toasts
    // name those terminals.
    onHideFrame();
}

void GeneralAuthenticationConfig::push(const std::string& strCode)
{
    {
        // Failures of an earlier confirmation are dropped, or they would be reported again with
        // this one.
        std::unique_lock<std::shared_mutex> lock(m_mutexFailedInfo);
        m_listFailedInfo.clear();
    }
    std::vector<std::shared_ptr<Datacourt::CBaseDevice>> devices;
    Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->getAllDevices(
        devices, Datacourt::DeviceCategory::ScreenDevice);
    auto* pGroup = CplusplusX::CBackgroundWorkGroup::instance(kWorkers);
    std::vector<std::future<bool>> futures;
    for (const auto& pDevice : devices) {
        // A terminal with a key of its own does not use the general code, and an offline one
        // cannot be reached. Of three devices, one with a key, one offline and one online without
        // a key, just the last gets a job.
        if (!pDevice->getAuthKey().empty() || !pDevice->isOnline())
            continue;
        // The account and login handle are copied out here, so the queued job does not hold on to
        // the device object.
        const std::string strDeviceId = pDevice->getDevAccount();
        const long lHandle = pDevice->getLoginHandle();
        futures.push_back(pGroup->enqueue(
            kPriority, [this, strDeviceId, strCode, lHandle] { return pushTo(strDeviceId, strCode, lHandle); }));
    }
    // The jobs use this object and its failure list, so push() must not return before the last has
    // finished. Their results are not read, since each failure is already in the list.
    for (std::future<bool>& future : futures)
        future.wait();
}

bool GeneralAuthenticationConfig::pushTo(const std::string& strDeviceId, const std::string& strCode, long lLoginHandle)
{
    Datacourt::UplinqKey key;
    key.nKeyType = 1;
    key.strDeviceId = strDeviceId;
    key.strKey = strCode;
    Datacourt::UplinqKeyCap cap;
    // A terminal that cannot take keys keeps its code: it is reported, not counted as done.
    if (!Datacourt::TerminalParamInterface::getKeyCap(cap, lLoginHandle) || !cap.bAuthKey) {
        addFailure(strDeviceId, tr("The terminal cannot take the general authentication codes"));
        return false;
    }
    // The command takes a list of keys; this one holds the single general code.
    Datacourt::UplinqKeyList keys;
    keys.keys.push_back(key);
    if (Datacourt::TerminalParamInterface::setUplinqKey(keys, lLoginHandle))
        return true;
    addFailure(strDeviceId, tr("Failed to set the general authentication codes"));
    return false;
}

// Runs on the work-group threads, several possibly at once. The name is looked up before the mutex
// is taken, so the lock covers just the append. If the device has been removed in the meantime,
// its account stands in for the name, so the line still tells which terminal failed.
void GeneralAuthenticationConfig::addFailure(const std::string& strDeviceId, const QString& strWhat)
{
    const auto pDevice =
        Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByDevAccount(strDeviceId);
    const QString strName = QString::fromStdString(pDevice ? pDevice->getName() : strDeviceId);
    std::unique_lock<std::shared_mutex> lock(m_mutexFailedInfo);
    m_listFailedInfo.append(strName + QStringLiteral(": ") + strWhat);
}

} // namespace Fleetdeck
