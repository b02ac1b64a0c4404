#pragma once
#include <QObject>
#include <QString>

class QTextEdit;

namespace Fleetdeck {

// Keeps a text edit's plain text within a number of UTF-8 bytes: of text
// typed or pasted beyond the limit only the whole characters that still fit
// are kept, where they were inserted; the rest of the text stays as it was.
// A child of the edit. GUI thread.
class CUtf8ByteLimit : public QObject
{
    Q_OBJECT
public:
    CUtf8ByteLimit(QTextEdit* pEdit, int nMaxBytes);

private:
    void onTextChanged();

    QTextEdit* m_pEdit;
    const int m_nMaxBytes;
    QString m_strAccepted;
    bool m_bTrimming = false;
};

} // namespace Fleetdeck
