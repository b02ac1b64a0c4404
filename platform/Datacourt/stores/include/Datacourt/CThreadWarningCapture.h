#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QStringList>
#include <QtGlobal>

namespace Datacourt {

// Collects the Qt warnings (qWarning, qCritical) raised on the thread that
// made it, for as long as it lives, so that a caller learns what a library
// it called warned of: an image decoder only warns of spoiled data and
// still hands out a picture. Owns the warnings it collected; those go no
// further. Debug and info lines, fatal ones, and every message of another
// thread reach the handler that was installed before, unchanged.
//
// The first capture installs one process-wide Qt message handler (once,
// from any thread) chained to the handler it replaces. A handler installed
// later must either pass messages on to the one it replaced or offer them
// to take() first, as the program's log does: in either order of
// installation every warning is captured or handled, none is lost.
//
// Made, used and destroyed on one thread; captures on one thread nest (the
// innermost collects).
class DATACOURT_EXPORT CThreadWarningCapture
{
public:
    CThreadWarningCapture();
    ~CThreadWarningCapture();
    CThreadWarningCapture(const CThreadWarningCapture&) = delete;
    CThreadWarningCapture& operator=(const CThreadWarningCapture&) = delete;

    // The warnings raised on this thread since the capture was made, in order.
    const QStringList& warnings() const { return m_warnings; }

    // For a message handler: true when the message is a warning and a capture
    // lives on the calling thread, which then holds it (it goes no further).
    static bool take(QtMsgType type, const QString& strMessage);

private:
    QStringList m_warnings;
    CThreadWarningCapture* m_pOuter; // the capture this one interrupts on its thread
};

} // namespace Datacourt
