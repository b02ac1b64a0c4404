// Answers the next file chooser that opens as a modal dialog (the real
// QFileDialog, when no test file name is queued): notes the folder it opened
// in and the name typed in it, then picks the given file, or cancels without
// one. Watches from construction on, in the event loops the chooser runs.
// GUI thread.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

namespace Canvasmith {

class CFileChooserWatch : public QObject
{
public:
    explicit CFileChooserWatch(const QString& strPick = QString());

    bool answered() const { return m_bAnswered; }
    QString openedIn() const { return m_strOpenedIn; }
    QString typedName() const { return m_strTypedName; }

private:
    void onTick();

    QTimer m_timer;
    QString m_strPick;
    bool m_bAnswered = false;
    QString m_strOpenedIn;
    QString m_strTypedName;
};

} // namespace Canvasmith
