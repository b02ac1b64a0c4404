/*
 * Three helpers for the application object that keep no state of their own:
 * CVLMApplication::notify passes tool-tip requests here, its screen check passes the geometries,
 * and its default font set-up installs the substitutions.
 */
#include "ApplicationServices.h"

#include <QFont>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QVariant>

namespace Velmora {

namespace {

constexpr int kMinimumScreenWidth = 1024;
constexpr int kMinimumScreenHeight = 768;

} // namespace

bool ShowTextAsToolTip(QObject* pReceiver, QEvent* pEvent)
{
    if (!pReceiver || !pEvent || pEvent->type() != QEvent::ToolTip)
        return false;
    // A line edit is left out because its text property holds what was typed, even in password
    // mode.
    if (!pReceiver->property("toolTip").isNull() || pReceiver->inherits("QLineEdit"))
        return false;
    for (const char* szProperty : {"text", "currentText"}) {
        const QVariant text = pReceiver->property(szProperty);
        // A missing property gives an invalid variant and an unset text a null string; both move
        // on to the next name.
        if (text.isNull() || text.toString().isNull())
            continue;
        // Names come from operators and devices: never let them pass as
        // rich text, so "<b>" shows as typed.
        QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(),
                           Qt::convertFromPlainText(text.toString(), Qt::WhiteSpaceNoWrap));
        return true;
    }
    return false;
}

bool IsScreenSizeEnough(const QVector<QRect>& screens)
{
    bool bWide = false;
    bool bHigh = false;
    for (const QRect& geometry : screens) {
        // QRect::right() is left + width - 1, so a 1024 pixel wide screen at 0 gives 1023 + 1 and
        // just passes. Two 800x600 screens side by side reach 1600 across but only 600 down, so
        // the check fails.
        bWide = bWide || geometry.right() + 1 >= kMinimumScreenWidth;
        bHigh = bHigh || geometry.bottom() + 1 >= kMinimumScreenHeight;
    }
    return bWide && bHigh;
}

void InstallFontSubstitutions()
{
    const QStringList listYaHei{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    for (const char* szFamily : {"Microsoft YaHei", "MicrosoftYaHei"})
        QFont::insertSubstitutions(QLatin1String(szFamily), listYaHei);
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
}

} // namespace Velmora
