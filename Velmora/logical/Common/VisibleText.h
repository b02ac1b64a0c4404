#pragma once
#include <QString>

namespace Velmora {

// A stored text as the operator sees it: each control character (which a
// font draws as a box, or which breaks the line) becomes a visible escape,
// "\x07" for U+0007; everything else stays as it is. Any thread.
QString VisibleText(const QString& strText);

} // namespace Velmora
