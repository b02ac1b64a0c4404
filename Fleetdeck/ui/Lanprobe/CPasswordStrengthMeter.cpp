/*
 * Shows a password's strength as coloured bars and a word beside them. showStrength() clears the
 * row, has rate() turn the text into a level, and passes that level's bar count, colour and word
 * to showLevel(), which alone changes the row after construction. litBars() and levelText() read
 * back what it left.
 */
#include "CPasswordStrengthMeter.h"

#include <Keel/EncryptLevel.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace Fleetdeck {

namespace {

QPalette solid(const char* szColour)
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QLatin1String(szColour))));
    return palette;
}

} // namespace

// Keeps the szContext pointer, not a copy, so the string must outlive the meter.
CPasswordStrengthMeter::CPasswordStrengthMeter(const char* szContext, QWidget* pParent)
    : QWidget(pParent), m_szContext(szContext), m_grey(solid("#808080")), m_red(solid("#FF5353")),
      m_orange(solid("#FFA118")), m_yellow(solid("#FFD718")), m_green(solid("#3BCD8D"))
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        m_pBars[i] = new QLabel(this);
        m_pBars[i]->setObjectName(QStringLiteral("m_pLocalUsrPwdLevel%1").arg(i + 1));
        m_pBars[i]->setFixedSize(47, 4);
        // Without this a label would not paint the Window colour its palette carries, and the bar
        // would stay invisible.
        m_pBars[i]->setAutoFillBackground(true);
        m_pBars[i]->setPalette(m_grey);
        pLayout->addWidget(m_pBars[i]);
    }
    m_pLevel = new QLabel(this);
    m_pLevel->setObjectName(QStringLiteral("m_labelLocalPwdLevel"));
    m_pLevel->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    m_pLevel->setTextFormat(Qt::PlainText);
    m_pLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLevel->setMinimumWidth(40);
    m_pLevel->setFixedHeight(20);
    pLayout->addWidget(m_pLevel);
}

CPasswordStrengthMeter::~CPasswordStrengthMeter() = default;

int CPasswordStrengthMeter::rate(const QString& strPassword)
{
    return Keel::EncryptLevel::GetEnCryptLevel("admin", strPassword.toUtf8().toStdString());
}

void CPasswordStrengthMeter::showStrength(const QString& strPassword)
{
    // Clearing first covers both the empty text and a rating that matches no case.
    showLevel(0, m_grey, nullptr);
    if (strPassword.isEmpty())
        return;
    switch (rate(strPassword)) {
    case Keel::EncryptLevel::LEVEL_RISK: showLevel(1, m_red, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Risk")); break;
    case Keel::EncryptLevel::LEVEL_WEAK:
        showLevel(2, m_orange, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Weak"));
        break;
    case Keel::EncryptLevel::LEVEL_MEDIUM:
        showLevel(3, m_yellow, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Medium"));
        break;
    case Keel::EncryptLevel::LEVEL_STRONG:
        showLevel(4, m_green, QT_TRANSLATE_NOOP("CActiveDeviceDialog", "Strong"));
        break;
    default: break;
    }
}

void CPasswordStrengthMeter::showLevel(int nBars, const QPalette& palette, const char* szWord)
{
    // With nBars 2, bars 0 and 1 take the colour and bars 2 and 3 turn grey.
    for (int i = 0; i < 4; ++i)
        m_pBars[i]->setPalette(i < nBars ? palette : m_grey);
    // The words were only marked for translation above; the lookup uses the meter's own context,
    // and a word missing there shows in English.
    m_pLevel->setText(szWord ? QCoreApplication::translate(m_szContext, szWord) : QString());
    m_nLit = nBars;
}

int CPasswordStrengthMeter::litBars() const
{
    return m_nLit;
}

QString CPasswordStrengthMeter::levelText() const
{
    return m_pLevel->text();
}

} // namespace Fleetdeck
