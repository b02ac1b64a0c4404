// Question and notice box: a CBaseDialogWithBottom with a picture and a
// plain text. exec() answers 1 (QDialog::Accepted) on confirm and 0 on
// cancel or close. Every box is recorded in CTestSeams, and a queued test
// answer is returned without showing the box. GUI thread only.
#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>
#include <QPixmap>

class QLabel;

namespace Loomkit {

class LOOMKIT_EXPORT CWarningDlg : public CBaseDialogWithBottom
{
    Q_OBJECT
public:
    // Picture kinds of getPixmap.
    enum PixmapType
    {
        PixmapInformation = 1,
        PixmapError = 2,
        PixmapQuestion = 3,
        PixmapWarning = 4
    };

    // bWithCancel false hides the cancel button (a notice with one button).
    explicit CWarningDlg(QWidget* pParent = nullptr, bool bWithCancel = true, const QPixmap& pixmap = QPixmap());
    ~CWarningDlg() override;

    void SetText(const QString& strText);
    QString GetText() const;
    // A null pixmap hides the picture.
    void SetPixmap(const QPixmap& pixmap);

    // The toolkit's picture of a kind (48 x 48); the question picture for an unknown kind.
    static QPixmap getPixmap(int nType);
    static QString getPicturePath(int nType);

    // Modal question; 0 when declined, otherwise confirmed. A null pixmap
    // shows the question picture.
    static int CheckMessageInfo(const QString& strTitle, const QString& strText, QWidget* pParent = nullptr,
                                const QPixmap& pixmap = QPixmap());
    // Modal notice with one button; answers like CheckMessageInfo.
    static int ShowMessageInfo(const QString& strTitle, const QString& strText, QWidget* pParent = nullptr,
                               const QPixmap& pixmap = QPixmap());

public slots:
    int exec() override;

private:
    static int Ask(const QString& strTitle, const QString& strText, QWidget* pParent, const QPixmap& pixmap,
                   bool bWithCancel, int nDefaultType);

    QLabel* m_pPixmapLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
};

} // namespace Loomkit
