/*
 * A read-only line edit with two buttons laid over its right end, one to select and one to clear.
 * The widget opens no picker itself: it emits signalSelect and leaves setting the text to its
 * user. Text changes and setClearVisible both lead to updateClearBtnVisible, and each resize
 * places the buttons again.
 */
#include "Datacourt/CSelectPictureLineEdit.h"

#include <QStyle>
#include <QToolButton>

namespace Datacourt {

namespace {

constexpr int kButtonSide = 20;
constexpr int kButtonGap = 2;

QToolButton* makeButton(QWidget* pParent, QStyle::StandardPixmap icon, const QString& strToolTip)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setIcon(pParent->style()->standardIcon(icon));
    pButton->setIconSize(QSize(14, 14));
    pButton->setToolTip(strToolTip);
    pButton->setCursor(Qt::PointingHandCursor);
    // Clicking a button leaves the keyboard focus where it was.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(true);
    pButton->setFixedSize(kButtonSide, kButtonSide);
    return pButton;
}

} // namespace

CSelectPictureLineEdit::CSelectPictureLineEdit(QWidget* pParent) : QLineEdit(pParent)
{
    setReadOnly(true);
    m_pSelectBtn = makeButton(this, QStyle::SP_DirOpenIcon, tr("Select"));
    m_pSelectBtn->setObjectName(QStringLiteral("selectButton"));
    m_pClearBtn = makeButton(this, QStyle::SP_LineEditClearButton, tr("Clear"));
    m_pClearBtn->setObjectName(QStringLiteral("clearButton"));
    // Reserves 2 * (20 + 2) = 44 pixels, so long text does not run under the buttons.
    setTextMargins(0, 0, 2 * (kButtonSide + kButtonGap), 0);
    connect(m_pSelectBtn, &QToolButton::clicked, this, &CSelectPictureLineEdit::signalSelect);
    connect(m_pClearBtn, &QToolButton::clicked, this, [this] {
        // Clearing comes first, so receivers of signalClear already see an empty text.
        clear();
        emit signalClear();
    });
    connect(this, &QLineEdit::textChanged, this, &CSelectPictureLineEdit::updateClearBtnVisible);
    updateClearBtnVisible();
    placeButtons();
}

CSelectPictureLineEdit::~CSelectPictureLineEdit() = default;

void CSelectPictureLineEdit::setClearVisible(bool bVisible)
{
    m_bClearAllowed = bVisible;
    updateClearBtnVisible();
}

void CSelectPictureLineEdit::updateClearBtnVisible()
{
    m_pClearBtn->setVisible(m_bClearAllowed && !text().isEmpty());
}

void CSelectPictureLineEdit::resizeEvent(QResizeEvent* pEvent)
{
    QLineEdit::resizeEvent(pEvent);
    placeButtons();
}

// At 200 by 24 pixels, y is 2, the select button starts at 178 and the clear button at 156, which
// is where the 44 pixel margin begins.
void CSelectPictureLineEdit::placeButtons()
{
    const int y = (height() - kButtonSide) / 2;
    const int xSelect = width() - kButtonSide - kButtonGap;
    m_pSelectBtn->move(xSelect, y);
    m_pClearBtn->move(xSelect - kButtonSide - kButtonGap, y);
}

} // namespace Datacourt
