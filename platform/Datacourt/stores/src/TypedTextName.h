#pragma once
#include <QString>

namespace Datacourt {

// The name the operator sees for a text typed into a text window: its
// first words ("Text: Opening hours at the…"), so that texts stored under
// one file name ("text.txt") can be told apart. strHead is the text's
// beginning, as read from its file; its control and direction characters
// and its line breaks are dropped. Any thread.
QString typedTextName(const QString& strHead);

// How much of a typed text's file its name is made from.
constexpr qint64 kTypedTextHeadBytes = 512;

} // namespace Datacourt
