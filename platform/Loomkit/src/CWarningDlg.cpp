/*
 * A modal box with a picture beside wrapped text, on a base dialog that supplies the title and the
 * buttons. CheckMessageInfo and ShowMessageInfo go through Ask, which builds the box with or
 * without Cancel, runs exec() and deletes it. exec() first records the question with CTestSeams
 * and returns a preset answer if one is waiting; otherwise the box really runs.
 */
#include <Loomkit/CWarningDlg.h>

#include "LoomkitLog.h"

#include <Loomkit/CTestSeams.h>
#include <Loomkit/LoomkitWindow.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace Loomkit {

CWarningDlg::CWarningDlg(QWidget* pParent, bool bWithCancel, const QPixmap& pixmap) : CBaseDialogWithBottom(pParent)
{
    setModal(true);
    setMinimumWidth(360);
    auto* pLayout = new QHBoxLayout(GetSetUpUiWidget());
    pLayout->setContentsMargins(24, 16, 24, 8);
    pLayout->setSpacing(16);
    m_pPixmapLabel = new QLabel(GetSetUpUiWidget());
    m_pPixmapLabel->setObjectName(QStringLiteral("m_pPixmapLabel"));
    m_pPixmapLabel->setFixedSize(48, 48);
    m_pTextLabel = new QLabel(GetSetUpUiWidget());
    m_pTextLabel->setObjectName(QStringLiteral("m_pTextLabel"));
    // Plain text keeps markup in a message, such as a file name with angle brackets, from being
    // interpreted.
    m_pTextLabel->setTextFormat(Qt::PlainText);
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setMinimumWidth(220);
    pLayout->addWidget(m_pPixmapLabel, 0, Qt::AlignTop);
    pLayout->addWidget(m_pTextLabel, 1);
    SetPixmap(pixmap);
    SetCancelBtnVisible(bWithCancel);
}

CWarningDlg::~CWarningDlg() = default;

void CWarningDlg::SetText(const QString& strText)
{
    m_pTextLabel->setText(strText);
}

QString CWarningDlg::GetText() const
{
    return m_pTextLabel->text();
}

void CWarningDlg::SetPixmap(const QPixmap& pixmap)
{
    // The picture is fitted into 48 x 48 with its proportions kept: 96 x 48 becomes 48 x 24.
    m_pPixmapLabel->setPixmap(pixmap.isNull() ? QPixmap()
                                              : pixmap.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Without a picture the label is hidden, so the layout leaves no gap beside the text.
    m_pPixmapLabel->setVisible(!pixmap.isNull());
}

QString CWarningDlg::getPicturePath(int nType)
{
    switch (nType) {
    case PixmapInformation: return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picInformation.svg");
    case PixmapError: return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picError.svg");
    case PixmapWarning: return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picWarning.svg");
    // Types without a case of their own, PixmapQuestion among them, get the question picture.
    default: return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picQuestion.svg");
    }
}

QPixmap CWarningDlg::getPixmap(int nType)
{
    const QPixmap pixmap = QIcon(getPicturePath(nType)).pixmap(48, 48);
    if (pixmap.isNull())
        qCWarning(lcLoomkit) << "getPixmap: cannot draw" << getPicturePath(nType);
    return pixmap;
}

int CWarningDlg::exec()
{
    CTestSeams* pSeams = CTestSeams::Instance();
    pSeams->recordQuestion(GetTitle(), GetText());
    int nAnswer = 0;
    if (pSeams->takeNextAnswer(&nAnswer)) {
        // The box is not shown on this path, so the result is stored by hand to keep result()
        // equal to the returned answer.
        setResult(nAnswer);
        return nAnswer;
    }
    return CBaseDialogWithBottom::exec();
}

int CWarningDlg::Ask(const QString& strTitle, const QString& strText, QWidget* pParent, const QPixmap& pixmap,
                     bool bWithCancel, int nDefaultType)
{
    // The parent may be destroyed while exec() runs its event loop, and would take the box with
    // it. The QPointer is then null and the delete below does nothing.
    QPointer<CWarningDlg> pDlg =
        new CWarningDlg(pParent, bWithCancel, pixmap.isNull() ? getPixmap(nDefaultType) : pixmap);
    pDlg->SetTitle(strTitle);
    pDlg->SetText(strText);
    if (!pParent)
        MoveToScreenCenter(pDlg);
    const int nResult = pDlg->exec();
    delete pDlg.data();
    return nResult;
}

int CWarningDlg::CheckMessageInfo(const QString& strTitle, const QString& strText, QWidget* pParent,
                                  const QPixmap& pixmap)
{
    return Ask(strTitle, strText, pParent, pixmap, true, PixmapQuestion);
}

int CWarningDlg::ShowMessageInfo(const QString& strTitle, const QString& strText, QWidget* pParent,
                                 const QPixmap& pixmap)
{
    return Ask(strTitle, strText, pParent, pixmap, false, PixmapInformation);
}

} // namespace Loomkit
