#pragma once
#include <QString>

namespace Velmora {

// A stored ISO 8601 time ("2026-12-14T14:55:29") as every program view shows
// it: "2026-12-14 14:55:29". A text that is no ISO time stays as it is, so a
// damaged record still shows what it holds. Any thread.
QString ShownTime(const QString& strIsoTime);

} // namespace Velmora
