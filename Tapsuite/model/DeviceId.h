// Id of a hologram device in the data library's registry; lists of ids
// travel as QVector<ID>.
#pragma once
#include <QVector>

namespace Tapsuite {

using ID = quint32;

} // namespace Tapsuite
