/*
 * Checks each text change of a password field against a set of permitted characters and undoes a
 * change that breaks it. The line edit's textChanged leads to OnTextChanged, which either restores
 * the last accepted text or records the new one and emits SignalTextChanged. The eye button
 * changes how the text is displayed and leaves the text itself alone. Key handling and the input
 * method query are overridden to close other ways of entering or taking out text.
 */
#include "PasswordStatusLineEdit.h"

#include <Loomkit/CToolTip.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace Velmora {

namespace {

const QString kVisibleStyle =
    QStringLiteral("QToolButton{border-image:url(:/VLM/Images/Login/visible.png); background:transparent;} ");
const QString kInvisibleStyle =
    QStringLiteral("QToolButton{border-image:url(:/VLM/Images/Login/invisible.png); background:transparent;} ");

} // namespace

PasswordStatusLineEdit::PasswordStatusLineEdit(QWidget* parent) : Loomkit::CStatusLineEdit(parent)
{
    m_pEyeButton = new QToolButton(this);
    m_pEyeButton->setObjectName(QStringLiteral("m_pEyeButton"));
    m_pEyeButton->setCursor(Qt::ArrowCursor);
    m_pEyeButton->setFixedSize(24, 24);
    m_pEyeButton->setToolTip(tr("show plain text"));
    m_pEyeButton->setStyleSheet(kVisibleStyle);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->addStretch();
    pLayout->addWidget(m_pEyeButton);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 4, 0);
    QMargins margins = textMargins();
    // Keeps the text from running under the eye button. The hint is 24 for the button plus the
    // margin of 4, so 28 - 8 gives 20; it must be taken after spacing and margins are set.
    margins.setRight(pLayout->sizeHint().width() - 8);
    setTextMargins(margins);

    connect(m_pEyeButton, SIGNAL(clicked()), this, SLOT(onShowPasswordClicked()));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, SIGNAL(textChanged(const QString&)), this, SLOT(OnTextChanged(QString)));

    // A blank is not in the list, so it is refused like an unlisted letter.
    for (const char* szChar : {",", "\\", "/", ":", "*", "?", "'", "\"", "<", ">", "|", "&", "%", "~", "@", "#",
                               "$", "^",  "-", "_", "=", "+", "(", ")",  "[", "]", "{", "}", ".", ";", "!", "`"})
        m_listSpecialChars << QString::fromLatin1(szChar);
}

PasswordStatusLineEdit::~PasswordStatusLineEdit() = default;

bool PasswordStatusLineEdit::isPermitted(QChar ch) const
{
    const ushort nCode = ch.unicode();
    return (nCode >= 0x4E00 && nCode <= 0x9FA5) || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
        (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
        m_listSpecialChars.contains(QString(ch));
}

// Runs again inside its own setText call, as restoring the text changes it once more. With "ab"
// accepted, typing a blank gives "ab "; setText("ab") then starts a nested call, which finds only
// permitted characters.
void PasswordStatusLineEdit::OnTextChanged(QString strText)
{
    for (const QChar ch : qAsConst(strText)) {
        if (!isPermitted(ch)) {
            setText(m_strLastText);
            Loomkit::CToolTip::ShowText(mapToGlobal(QPoint(0, 0)), tr("Input cannot contain this character."));
            return;
        }
    }
    // Ends that nested call, so undoing a refused character emits no SignalTextChanged.
    if (strText == m_strLastText)
        return;
    // Stored before the signal, so a receiver that changes the field again is compared with the
    // current text.
    m_strLastText = strText;
    emit SignalTextChanged(strText);
}

// Tip and picture show what the next click will do, not the present state.
void PasswordStatusLineEdit::onShowPasswordClicked()
{
    m_bPlainText = !m_bPlainText;
    m_pEyeButton->setToolTip(m_bPlainText ? tr("show cipher text") : tr("show plain text"));
    m_pEyeButton->setStyleSheet(m_bPlainText ? kInvisibleStyle : kVisibleStyle);
    setEchoMode(m_bPlainText ? QLineEdit::Normal : QLineEdit::Password);
}

void PasswordStatusLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Paste)) {
        // Stops the shortcut before QLineEdit can act on it and leaves the event to the parent.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QVariant PasswordStatusLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Tells the platform that this field takes no input method, in line with the attribute cleared
    // in the constructor.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

} // namespace Velmora
