/*
 * Builds a frameless dialog: a title bar of its own above a content widget that takes the
 * remaining height. The window has no system frame to drag, so the dialog filters the title
 * frame's mouse events and moves itself. Running it modally first asks CTestSeams for a queued
 * handler, which then stands in for the modal loop.
 */
#include <Loomkit/CBaseDialog.h>

#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CTestSeams.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Loomkit {

struct CBaseDialog::Private
{
    QVBoxLayout* pMainLayout = nullptr;
    QFrame* pTitleFrame = nullptr;
    QLabel* pTitleLabel = nullptr;
    CIconToolButton* pCloseBtn = nullptr;
    QWidget* pContent = nullptr;
    QPoint ptDragOffset;
    bool bDragging = false;
};

CBaseDialog::CBaseDialog(QWidget* pParent) : QDialog(pParent), m_pPrivate(std::make_unique<Private>())
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_StyledBackground, true);

    Private& d = *m_pPrivate;
    d.pMainLayout = new QVBoxLayout(this);
    d.pMainLayout->setContentsMargins(0, 0, 0, 0);
    d.pMainLayout->setSpacing(0);

    d.pTitleFrame = new QFrame(this);
    d.pTitleFrame->setObjectName(QStringLiteral("m_pTitleFrame"));
    d.pTitleFrame->setFixedHeight(36);
    auto* pTitleLayout = new QHBoxLayout(d.pTitleFrame);
    pTitleLayout->setContentsMargins(16, 0, 8, 0);
    d.pTitleLabel = new QLabel(d.pTitleFrame);
    d.pTitleLabel->setObjectName(QStringLiteral("m_pTitleLabel"));
    // Plain text shows any markup in a title literally.
    d.pTitleLabel->setTextFormat(Qt::PlainText);
    d.pCloseBtn = new CIconToolButton(d.pTitleFrame);
    d.pCloseBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    d.pCloseBtn->setIcon(QIcon(QStringLiteral(":/Loomkit/Dialog/Images/Dialog/close.svg")));
    d.pCloseBtn->setIconSize(QSize(16, 16));
    // Without focus, the button stays out of the tab order and a click leaves focus in the
    // content.
    d.pCloseBtn->setFocusPolicy(Qt::NoFocus);
    d.pCloseBtn->setToolTip(tr("Close"));
    pTitleLayout->addWidget(d.pTitleLabel, 1);
    pTitleLayout->addWidget(d.pCloseBtn);
    d.pTitleFrame->installEventFilter(this);
    connect(d.pCloseBtn, &QAbstractButton::clicked, this, &QDialog::reject);

    d.pContent = new QWidget(this);
    d.pContent->setObjectName(QStringLiteral("m_pSetUpUiWidget"));
    d.pMainLayout->addWidget(d.pTitleFrame);
    d.pMainLayout->addWidget(d.pContent, 1);
}

CBaseDialog::~CBaseDialog() = default;

QWidget* CBaseDialog::GetSetUpUiWidget() const
{
    return m_pPrivate->pContent;
}

// Label and window title are set together; GetTitle() reads the label, and exec() records that
// text.
void CBaseDialog::SetTitle(const QString& strTitle)
{
    m_pPrivate->pTitleLabel->setText(strTitle);
    setWindowTitle(strTitle);
}

QString CBaseDialog::GetTitle() const
{
    return m_pPrivate->pTitleLabel->text();
}

void CBaseDialog::SetCloseBtnVisible(bool bVisible)
{
    m_pPrivate->pCloseBtn->setVisible(bVisible);
}

QAbstractButton* CBaseDialog::GetCloseBtn() const
{
    return m_pPrivate->pCloseBtn;
}

int CBaseDialog::exec()
{
    CTestSeams* pSeams = CTestSeams::Instance();
    pSeams->recordDialog(GetTitle());
    CTestSeams::DialogHandler handler;
    if (!pSeams->takeNextDialogHandler(&handler))
        return QDialog::exec();
    // Clears a result left by an earlier run, so a handler that does nothing yields Rejected.
    setResult(QDialog::Rejected);
    // Does not block, so the handler can work on a visible dialog.
    show();
    if (handler)
        handler(this);
    // A handler that called accept() has already hidden the dialog and its result stands; one that
    // left it open counts as a rejection.
    if (isVisible())
        done(QDialog::Rejected);
    return result();
}

QFrame* CBaseDialog::GetTitleFrame() const
{
    return m_pPrivate->pTitleFrame;
}

QVBoxLayout* CBaseDialog::GetMainLayout() const
{
    return m_pPrivate->pMainLayout;
}

bool CBaseDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    Private& d = *m_pPrivate;
    if (pWatched == d.pTitleFrame) {
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress: {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            if (pMouse->button() == Qt::LeftButton) {
                d.bDragging = true;
                // Keeps the grab point relative to the window: a press at (310, 215) on a frame at
                // (300, 200) stores (10, 15), and a move to (350, 225) then puts the frame at
                // (340, 210).
                d.ptDragOffset = pMouse->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (d.bDragging)
                move(static_cast<QMouseEvent*>(pEvent)->globalPos() - d.ptDragOffset);
            break;
        case QEvent::MouseButtonRelease: d.bDragging = false; break;
        default: break;
        }
    }
    // The drag only observes the events; they still go on to the title frame unless the base class
    // filters them.
    return QDialog::eventFilter(pWatched, pEvent);
}

} // namespace Loomkit
