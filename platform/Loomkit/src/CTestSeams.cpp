/*
 * Keeps a process-wide record of toasts, questions, tool tips and dialogs, and hands out prepared
 * answers in their place. Tests queue answers, file names, colors and dialog handlers ahead of
 * time; the take methods remove them first in, first out, and return false when there is nothing
 * to give. One mutex guards this state, and each accessor holds it only while touching the data.
 * Answers can also be seeded from the environment when the single instance is first created.
 */
#include <Loomkit/CTestSeams.h>

#include <QMutex>
#include <QQueue>

namespace Loomkit {
namespace {
constexpr int kMaxRecords = 200;

// Keeps the newest 200 entries: adding the 201st drops the oldest. Callers must hold the mutex, as
// nothing is locked here.
void Append(QStringList& list, const QString& strText)
{
    list << strText;
    while (list.size() > kMaxRecords)
        list.removeFirst();
}
} // namespace

// The state behind the mutex. The lists are the bounded history, the queues hold replies not yet
// used, and nDefaultAnswer counts only while bHasDefaultAnswer is set.
struct CTestSeams::Private
{
    mutable QMutex mutex;
    QStringList listToasts;
    QStringList listQuestions;
    QStringList listToolTips;
    QStringList listDialogs;
    QQueue<DialogHandler> queueDialogHandlers;
    QQueue<int> queueAnswers;
    QQueue<QString> queueFileNames;
    QQueue<QColor> queueColors;
    bool bRunWithoutDialogs = false;
    bool bHasDefaultAnswer = false;
    int nDefaultAnswer = 0;
};

CTestSeams::CTestSeams() : m_pPrivate(std::make_unique<Private>())
{
    // Whole-program tests answer the boxes of a child process through its
    // environment.
    const QByteArray answers = qgetenv("LOOMKIT_TEST_ANSWERS");
    // Pieces that are not whole numbers are skipped, so "1, x,0" queues 1 and then 0. An unset
    // variable yields one empty piece, which fails to parse and queues nothing.
    for (const QByteArray& answer : answers.split(',')) {
        bool ok = false;
        const int value = answer.trimmed().toInt(&ok);
        if (ok)
            m_pPrivate->queueAnswers.enqueue(value);
    }
    bool ok = false;
    const int defaultAnswer = qEnvironmentVariableIntValue("LOOMKIT_TEST_DEFAULT_ANSWER", &ok);
    // The flag is false when the variable is unset or not a number, which keeps a default of 0
    // distinct from no default.
    if (ok) {
        m_pPrivate->bHasDefaultAnswer = true;
        m_pPrivate->nDefaultAnswer = defaultAnswer;
    }
}
CTestSeams::~CTestSeams() = default;

CTestSeams* CTestSeams::Instance()
{
    // Never deleted: dialogs may record while the process shuts down.
    static CTestSeams* s_pSeams = new CTestSeams();
    return s_pSeams;
}

QStringList CTestSeams::toasts() const
{
    QMutexLocker lock(&m_pPrivate->mutex);
    return m_pPrivate->listToasts;
}

QStringList CTestSeams::questions() const
{
    QMutexLocker lock(&m_pPrivate->mutex);
    return m_pPrivate->listQuestions;
}

QStringList CTestSeams::toolTips() const
{
    QMutexLocker lock(&m_pPrivate->mutex);
    return m_pPrivate->listToolTips;
}

QStringList CTestSeams::dialogTitles() const
{
    QMutexLocker lock(&m_pPrivate->mutex);
    return m_pPrivate->listDialogs;
}

// Returns to a state with no history and no replies, which also discards answers that came from
// the environment. The default's number may stay, as its flag is off.
void CTestSeams::clear()
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->listToasts.clear();
    m_pPrivate->listQuestions.clear();
    m_pPrivate->listToolTips.clear();
    m_pPrivate->listDialogs.clear();
    m_pPrivate->queueDialogHandlers.clear();
    m_pPrivate->queueAnswers.clear();
    m_pPrivate->queueFileNames.clear();
    m_pPrivate->queueColors.clear();
    m_pPrivate->bRunWithoutDialogs = false;
    m_pPrivate->bHasDefaultAnswer = false;
}

void CTestSeams::setNextAnswer(int nAnswer)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->queueAnswers.enqueue(nAnswer);
}

void CTestSeams::setDefaultAnswer(int nAnswer)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->bHasDefaultAnswer = true;
    m_pPrivate->nDefaultAnswer = nAnswer;
}

void CTestSeams::clearDefaultAnswer()
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->bHasDefaultAnswer = false;
}

// Queued answers go first and are used up; the default is used after them and stays. With 1 and 0
// queued and a default of 2, calls give 1, 0, 2, 2. A null pAnswer still consumes an answer.
bool CTestSeams::takeNextAnswer(int* pAnswer)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    if (m_pPrivate->queueAnswers.isEmpty() && !m_pPrivate->bHasDefaultAnswer)
        return false;
    const int nAnswer =
        m_pPrivate->queueAnswers.isEmpty() ? m_pPrivate->nDefaultAnswer : m_pPrivate->queueAnswers.dequeue();
    if (pAnswer)
        *pAnswer = nAnswer;
    return true;
}

void CTestSeams::setNextFileName(const QString& strPath)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->queueFileNames.enqueue(strPath);
}

bool CTestSeams::takeNextFileName(QString* pPath)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    if (m_pPrivate->queueFileNames.isEmpty())
        return false;
    // Taken off the queue even when pPath is null, so a caller can discard an entry.
    const QString strPath = m_pPrivate->queueFileNames.dequeue();
    if (pPath)
        *pPath = strPath;
    return true;
}

void CTestSeams::setNextColor(const QColor& color)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->queueColors.enqueue(color);
}

bool CTestSeams::takeNextColor(QColor* pColor)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    if (m_pPrivate->queueColors.isEmpty())
        return false;
    const QColor color = m_pPrivate->queueColors.dequeue();
    if (pColor)
        *pColor = color;
    return true;
}

void CTestSeams::setNextDialogHandler(const DialogHandler& handler)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->queueDialogHandlers.enqueue(handler);
}

bool CTestSeams::takeNextDialogHandler(DialogHandler* pHandler)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    if (m_pPrivate->queueDialogHandlers.isEmpty())
        return false;
    DialogHandler handler = m_pPrivate->queueDialogHandlers.dequeue();
    if (pHandler)
        *pHandler = std::move(handler);
    return true;
}

void CTestSeams::setRunWithoutDialogs(bool bOn)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    m_pPrivate->bRunWithoutDialogs = bOn;
}

bool CTestSeams::runWithoutDialogs() const
{
    QMutexLocker lock(&m_pPrivate->mutex);
    return m_pPrivate->bRunWithoutDialogs;
}

void CTestSeams::recordToast(const QString& strText)
{
    {
        QMutexLocker lock(&m_pPrivate->mutex);
        Append(m_pPrivate->listToasts, strText);
    }
    emit signalToastShown(strText);
}

void CTestSeams::recordQuestion(const QString& strTitle, const QString& strText)
{
    {
        QMutexLocker lock(&m_pPrivate->mutex);
        // Title and text become one entry split by a newline, while the signal passes them
        // separately.
        Append(m_pPrivate->listQuestions, strTitle + QLatin1Char('\n') + strText);
    }
    emit signalQuestionAsked(strTitle, strText);
}

void CTestSeams::recordToolTip(const QString& strText)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    Append(m_pPrivate->listToolTips, strText);
}

void CTestSeams::recordDialog(const QString& strTitle)
{
    QMutexLocker lock(&m_pPrivate->mutex);
    Append(m_pPrivate->listDialogs, strTitle);
}

} // namespace Loomkit
