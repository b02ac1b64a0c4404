// The editor's UI singleton: one object per process (created on first use
// through CUiSingleton<CProgramEditCommons>::Instance(), deleted at exit)
// that carries requests between parts of the editor that do not know each
// other. GUI thread.
#pragma once
#include <Loomkit/CUiSingleton.h>

#include <QObject>

namespace Canvasmith {

class CProgramEditCommons : public QObject, public Loomkit::CUiSingleton<CProgramEditCommons>
{
    Q_OBJECT
public:
    CProgramEditCommons() = default;

signals:
    // A page template was dropped on a page of matching orientation; the
    // editor frame loads it into the current page.
    void signalLoadTemplateStart(int idTemplate);
};

} // namespace Canvasmith
