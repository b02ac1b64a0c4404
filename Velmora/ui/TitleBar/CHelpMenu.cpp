/*
 * Builds the help pop-up and carries out its entries. The constructor ties each entry to a slot
 * and adds the language submenu last; the slots then open a modal dialog or hand a file to the
 * desktop, and report problems in a toast. A language choice travels from the action group to
 * onLanguageTriggered(), which puts the check mark back, asks for confirmation and stores the
 * number in the client settings. The language group is the one piece of state kept, and it must be
 * set before markCurrentLanguage() runs.
 */
#include "CHelpMenu.h"

#include "ui/About/CAboutDialog.h"
#include "ui/Guide/GreenHandGuide.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CLanguageMenu.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitWindow.h>

#include <QActionGroup>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace Velmora {

namespace {

// Ties a language number, as the client settings list it, to the resource that shows its name.
struct LanguagePicture
{
    int nType;
    const char* szPicture;
};

// The languages this menu knows, with the picture of each language's name.
const LanguagePicture kLanguagePictures[] = {
    {0, ":/VLM/Images/MainFrame/help/English.png"},   {1, ":/VLM/Images/MainFrame/help/Chinese.png"},
    {6, ":/VLM/Images/MainFrame/help/French.png"},    {7, ":/VLM/Images/MainFrame/help/Italiano.png"},
    {16, ":/VLM/Images/MainFrame/help/Spainish.png"}, {17, ":/VLM/Images/MainFrame/help/Polish.png"},
    {19, ":/VLM/Images/MainFrame/help/Deutsch.png"},
};

// File names, not menu texts: they stay untranslated so that the files are found in every
// interface language.
const char kUserManual[] = "User Manual.pdf";
const char kLicenses[] = "Open Source Software Licenses";

// Returns an empty string for a number that is not in the table. addLanguageMenu() relies on that
// to leave such a language out: 7 gives a picture, 2 gives none.
QString languagePicture(int nType)
{
    for (const LanguagePicture& entry : kLanguagePictures) {
        if (entry.nType == nType)
            return QString::fromLatin1(entry.szPicture);
    }
    return QString();
}

// Asked afresh on each call and not kept in the menu, so the mark and the comparison use the same
// source.
int currentLanguage()
{
    return Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance()->GetCurrentLanguage();
}

} // namespace

CHelpMenu::CHelpMenu(QWidget* pParent) : Loomkit::CMenu(tr("Help"), pParent)
{
    connect(addAction(tr("Open Guide")), &QAction::triggered, this, &CHelpMenu::onOpenGuide);
    QAction* pManual = addAction(QIcon(QStringLiteral(":/VLM/Images/MainFrame/help/shouce.png")), tr("User Manual"));
    pManual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(pManual, &QAction::triggered, this, &CHelpMenu::OnOpenUserManual);
    connect(addAction(QIcon(QStringLiteral(":/VLM/Images/MainFrame/help/OpenSourceSoftwareLicenses.png")),
                      tr("Open Source Software Licenses")),
            &QAction::triggered, this, &CHelpMenu::OnOpenSourceLicense);
    connect(addAction(QIcon(QStringLiteral(":/VLM/Images/MainFrame/help/about.png")), tr("About")), &QAction::triggered,
            this, &CHelpMenu::OnAbout);
    addLanguageMenu();
}

CHelpMenu::~CHelpMenu() = default;

void CHelpMenu::addLanguageMenu()
{
    auto* pLanguageMenu = new Loomkit::CLanguageMenu(tr("Language"), this);
    pLanguageMenu->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/help/Language.png")));
    m_pLanguageGroup = pLanguageMenu->GetActionGroup();
    connect(m_pLanguageGroup, &QActionGroup::triggered, this, &CHelpMenu::onLanguageTriggered);
    // The settings decide which languages are offered and in which order; the table above only
    // filters them.
    const QList<int> languages = Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetClientLanguages();
    for (int nType : languages) {
        const QString strPicture = languagePicture(nType);
        if (!strPicture.isEmpty())
            pLanguageMenu->AddLanguageAction(strPicture, nType);
    }
    addMenu(pLanguageMenu);
    // Comes after the loop, since only entries already in the group can be marked.
    markCurrentLanguage();
}

// setChecked() does not raise the group's triggered signal, so calling this from
// onLanguageTriggered() cannot start that slot again.
void CHelpMenu::markCurrentLanguage()
{
    const int nCurrent = currentLanguage();
    for (QAction* pAction : m_pLanguageGroup->actions()) {
        if (pAction->data().toInt() == nCurrent) {
            pAction->setChecked(true);
            return;
        }
    }
    // The language in effect is not offered: no entry is marked.
    for (QAction* pAction : m_pLanguageGroup->actions())
        pAction->setChecked(false);
}

QWidget* CHelpMenu::hostWindow()
{
    // The menu is a pop-up window of its own; dialogs belong to the window that holds the menu's button.
    return Loomkit::GetIndependentWindow(parentWidget() ? parentWidget() : this);
}

void CHelpMenu::showToast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
}

void CHelpMenu::onLanguageTriggered(QAction* pAct)
{
    // The click has already moved the check mark to the chosen entry. It is moved back before any
    // of the returns below, so declining, failing to save and succeeding all leave the mark on the
    // running language.
    markCurrentLanguage();
    if (!pAct)
        return;
    const int nChosen = pAct->data().toInt();
    // Choosing the running language needs no restart, so no question is asked and nothing is
    // written.
    if (nChosen == currentLanguage())
        return;
    // An answer of 0 means declined, and the settings stay untouched.
    if (Loomkit::CWarningDlg::CheckMessageInfo(
            tr("Information"), tr("Switch Language will take effect after rebooting, do you want to continue?"),
            hostWindow()) == 0)
        return;
    // Stored as decimal text, so language 16 is written as "16".
    const bool bSaved = Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->SaveConfigXml(
        Frontledger::CClientConfigManager::KeyLanguage, QString::number(nChosen));
    if (!bSaved)
        KEEL_LOG_ERROR("The chosen language %d cannot be stored in the client settings.", nChosen);
    showToast(bSaved ? tr("Switch Language succeeded.") : tr("Switch Language failed."));
}

void CHelpMenu::OnOpenUserManual()
{
    const QString strPath = Loomkit::GetTargetPathFile(QString::fromLatin1(kUserManual));
    // Tested before opening, so that a missing file gets its own message and the PDF reader is
    // mentioned only when the desktop refuses an existing file.
    if (!QFileInfo::exists(strPath)) {
        showToast(tr("Cannot find the user manual."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(strPath)))
        showToast(tr("Please install PDF reader first."));
}

void CHelpMenu::OnOpenSourceLicense()
{
    const QString strPath = Loomkit::GetTargetPathFile(QString::fromLatin1(kLicenses));
    if (!QFileInfo::exists(strPath)) {
        showToast(tr("Cannot find the open source software licenses."));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(strPath));
}

void CHelpMenu::OnAbout()
{
    // Lives on the stack: exec() returns when the box is closed, and the dialog is gone when the
    // slot ends.
    CAboutDialog dialog(hostWindow());
    dialog.exec();
}

void CHelpMenu::onOpenGuide()
{
    GreenHandGuide guide(hostWindow());
    guide.exec();
    // The guide may close while its hand cursor is shown.
    QGuiApplication::restoreOverrideCursor();
}

} // namespace Velmora
