// Test seams of the toolkit, so that widget tests of any module run headless
// without blocking on modal dialogs.
//
// - Every toast text (CInformationDlg), every question or notice box
//   (CWarningDlg, TipDialog: title and text) and every styled tool tip
//   (CToolTip) is recorded here, in production too (the last 200 of each).
// - setNextAnswer(n) queues the result of the next question or notice box:
//   its exec() then records the question and returns n at once without
//   showing anything. Answers are used in the order they were queued.
// - setDefaultAnswer(n) answers every box for which no answer is queued, so a
//   headless test never hangs on an unexpected box (clearDefaultAnswer ends it).
// - setNextFileName(path) queues the result of the next file or folder
//   dialog opened through LoomkitFileDialog.h (CPathComboBox included);
//   an empty path stands for "cancelled".
// - setNextColor(colour) queues the result of the next colour dialog opened
//   through LoomkitColorDialog.h; an invalid colour stands for "cancelled".
// - setNextDialogHandler(handler) queues a handler for the next dialog built
//   on CBaseDialog that runs exec() (question boxes without an answer
//   included): the dialog is shown without a local event loop, handed to the
//   handler (which may fill it in and press its buttons), and exec() returns
//   its result at once; a dialog the handler left open is rejected. Every
//   such exec() records the dialog's title (dialogTitles()).
// - setRunWithoutDialogs(true) lets CWaitWatcher run its job and wait for it
//   in a local event loop without the shade and the chase dialog.
//
// - A child process started by a whole-program test takes its answers from
//   the environment: LOOMKIT_TEST_ANSWERS ("1,0": queued answers) and
//   LOOMKIT_TEST_DEFAULT_ANSWER (the default answer).
//
// Thread-safe; signals are emitted on the thread that recorded.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;

namespace Loomkit {

class LOOMKIT_EXPORT CTestSeams : public QObject
{
    Q_OBJECT
public:
    static CTestSeams* Instance();

    QStringList toasts() const;
    // "title\ntext" of every question or notice box asked.
    QStringList questions() const;
    QStringList toolTips() const;
    // Titles of the dialogs run with CBaseDialog::exec().
    QStringList dialogTitles() const;
    // Forgets the records, queued answers and file names; dialogs shown again.
    void clear();

    void setNextAnswer(int nAnswer);
    void setDefaultAnswer(int nAnswer);
    void clearDefaultAnswer();
    // The next queued answer, else the default answer; false when neither is set.
    bool takeNextAnswer(int* pAnswer);
    void setNextFileName(const QString& strPath);
    bool takeNextFileName(QString* pPath);
    void setNextColor(const QColor& color);
    bool takeNextColor(QColor* pColor);
    using DialogHandler = std::function<void(QDialog*)>;
    void setNextDialogHandler(const DialogHandler& handler);
    bool takeNextDialogHandler(DialogHandler* pHandler);
    void setRunWithoutDialogs(bool bOn);
    bool runWithoutDialogs() const;

    void recordToast(const QString& strText);
    void recordQuestion(const QString& strTitle, const QString& strText);
    void recordToolTip(const QString& strText);
    void recordDialog(const QString& strTitle);

signals:
    void signalToastShown(const QString& strText);
    void signalQuestionAsked(const QString& strTitle, const QString& strText);

private:
    CTestSeams();
    ~CTestSeams() override;
    struct Private;
    std::unique_ptr<Private> m_pPrivate;
};

} // namespace Loomkit
