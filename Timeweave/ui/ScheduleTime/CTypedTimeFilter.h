#pragma once
#include <QObject>
#include <QString>
#include <QTime>

class QKeyEvent;
class QLineEdit;
class QTimeEdit;

namespace Timeweave {

// Takes a time typed over the whole text of an "hh:mm" time box. Qt's time
// box types section by section, so text typed over its whole selection
// lands in the wrong sections (typed "02:45" became 00:45). Once a character
// is typed while the whole text is selected, this filter collects the typed
// text itself and shows it in the box; Return, Enter, Tab or leaving the box
// takes it when it is a time of day (hh:mm, h:mm or hhmm) and otherwise puts
// the box's time back and reports the text with signalTypedTimeRefused;
// Escape puts the time back silently. Typing into one selected section is
// left to the box. Owned by the box (its parent), on which it is installed;
// GUI thread.
class CTypedTimeFilter : public QObject
{
    Q_OBJECT
public:
    explicit CTypedTimeFilter(QTimeEdit* pEdit);

    // The time of day strTyped names (hh:mm, h:mm or hhmm); invalid otherwise.
    static QTime parse(const QString& strTyped);

signals:
    // The typed text was no time of day; the box shows its time again.
    void signalTypedTimeRefused(const QString& strTyped);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Handles a key while the typed text is collected; true when consumed.
    bool typeKey(const QKeyEvent& key);
    void showText(const QString& strText);
    // Ends the typing: the typed time is set, or the box's time shown again.
    void finish(bool bTake);

    QTimeEdit* m_pEdit;
    QLineEdit* m_pText;
    QString m_strTyped;
    bool m_bTyping = false;
};

} // namespace Timeweave
