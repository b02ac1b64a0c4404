/*
 * Builds one editor frame per test on top of the folder fixture and drives it through the shared
 * Loomkit::CTestSeams object. A test first queues an answer for the next dialog, then triggers the
 * action that opens it, and afterwards reads the title, toasts, questions and stored ids. The
 * order matters, because the queued handler has to be in place when the dialog appears. TearDown
 * undoes SetUp in reverse, so the base fixture is the first to start and the last to stop.
 */
#include "EditorFrameFixture.h"

#include "area/CProgramArea.h"
#include "StoredPrograms.h"
#include "TestStores.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace Canvasmith {

void CProgramEditorFrameTest::SetUp()
{
    EditorFolderTest::SetUp();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    // An unexpected question box never blocks a test.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
    m_pFrame = std::make_unique<CProgramEditorMainWidget>();
    m_pFrame->resize(1600, 900);
    m_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
}

void CProgramEditorFrameTest::TearDown()
{
    // The frame is destroyed while the seams and the base fixture's set-up still stand.
    m_pFrame.reset();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Loomkit::CTestSeams::Instance()->clear();
    EditorFolderTest::TearDown();
}

void CProgramEditorFrameTest::answerProgramDialog(const QString& strName)
{
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([strName](QDialog* pDialog) {
        if (strName.isEmpty())
            return;
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("programNameLineEdit"));
        auto* pBase = qobject_cast<Loomkit::CBaseDialogWithBottom*>(pDialog);
        // A failed assertion leaves just this handler: the dialog stays unconfirmed and the test
        // body goes on.
        ASSERT_TRUE(pEdit && pBase);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strName);
        QTest::mouseClick(pBase->GetConfirmBtn(), Qt::LeftButton);
    });
}

bool CProgramEditorFrameTest::createProgram(const QString& strName)
{
    answerProgramDialog(strName);
    return m_pFrame->newProgram();
}

int CProgramEditorFrameTest::storeProgram(const std::string& strName, int iWidth, int iHeight,
                                          const std::string& strResolution)
{
    Datacourt::ProgramModuleNameSpace::Program program = onePageProgram(strName, iWidth, iHeight, strResolution);
    // The function returns a value, so a fatal assertion cannot be used here; a failed save is
    // reported and the id is returned all the same.
    EXPECT_TRUE(programStore()->saveProgram(program, QImage()));
    return program.id;
}

void CProgramEditorFrameTest::click(const char* pszButton)
{
    auto* pButton = m_pFrame->findChild<QAbstractButton*>(QLatin1String(pszButton));
    ASSERT_TRUE(pButton) << pszButton;
    QTest::mouseClick(pButton, Qt::LeftButton);
}

QString CProgramEditorFrameTest::titleText() const
{
    return m_pFrame->findChild<QLabel*>(QStringLiteral("programNameLabel"))->text();
}

QLineEdit* CProgramEditorFrameTest::typePageName(const QString& strName)
{
    auto* pEdit = m_pFrame->findChild<QLineEdit*>(QStringLiteral("pageNameLineEdit"));
    if (!pEdit)
        return nullptr;
    pEdit->selectAll();
    // The field is emptied by a key of its own, because typing an empty name sends no keys and
    // would leave the old text.
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    QTest::keyClicks(pEdit, strName);
    return pEdit;
}

std::vector<int> CProgramEditorFrameTest::storedIds()
{
    std::vector<int> ids;
    for (const auto& weak : programStore()->getAllProgramBasicInfo())
        if (const auto pInfo = weak.lock())
            ids.push_back(static_cast<int>(pInfo->id()));
    return ids;
}

QStringList CProgramEditorFrameTest::toasts()
{
    return Loomkit::CTestSeams::Instance()->toasts();
}

QStringList CProgramEditorFrameTest::questions()
{
    return Loomkit::CTestSeams::Instance()->questions();
}

} // namespace Canvasmith
