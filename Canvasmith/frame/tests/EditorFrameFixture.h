// Fixture of the editor frame's tests: a program folder with the data
// library's stores started in it, one frame shown on the offscreen screen,
// busy jobs run without the overlay, and helpers that answer the
// new-program dialog and drive the header through real clicks.
#pragma once
#include "EditorFolderTest.h"
#include "frame/CProgramEditorMainWidget.h"

#include <Datacourt/ProgramRecords.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLineEdit;

namespace Canvasmith {

class CProgramEditorFrameTest : public EditorFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues the answer of the next new-program or settings dialog: the
    // name typed into its name field and the confirmation clicked. An empty
    // name leaves the dialog open, which rejects it.
    static void answerProgramDialog(const QString& strName);
    // A new program through the dialog; false when the frame refused it.
    bool createProgram(const QString& strName = QStringLiteral("Lobby"));
    // A program written to the store directly; its id.
    static int storeProgram(const std::string& strName, int iWidth, int iHeight, const std::string& strResolution);

    void click(const char* pszButton);
    QString titleText() const;
    // The page pane's name field, after typing the text without Return.
    QLineEdit* typePageName(const QString& strName);
    // Ids of the stored programs.
    static std::vector<int> storedIds();
    static QStringList toasts();
    static QStringList questions();

    std::unique_ptr<CProgramEditorMainWidget> m_pFrame;
};

} // namespace Canvasmith
