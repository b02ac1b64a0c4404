#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QObject>

namespace Datacourt {

// Tells views of the material store that its list changed: a material was
// added (an import, a text typed into a text window) or deleted, or a typed
// text was rewritten (the lists name it by its first words). One per
// process (Instance), living until exit. The store emits from whichever
// thread changed it, so receivers on the GUI thread get queued calls.
class DATACOURT_EXPORT CMaterialStoreEvents : public QObject
{
    Q_OBJECT
public:
    static CMaterialStoreEvents* Instance();

signals:
    void signalMaterialsChanged();

private:
    CMaterialStoreEvents() = default;
};

} // namespace Datacourt
