// Registers the toolkit's types for queued connections when the library loads.
#include <Loomkit/CItemDataRole.h>

#include <QMetaType>

namespace {

void RegisterLoomkitTypes()
{
    qRegisterMetaType<Loomkit::CItemDataRole>("Loomkit::CItemDataRole");
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(RegisterLoomkitTypes)
