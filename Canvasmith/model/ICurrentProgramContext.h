// The current program context: what the models, canvas items, page scenes
// and the window pane need of the program under edit, without being handed
// the object that holds it.
//
// The program area implements it, registers itself in its constructor and
// unregisters in its destructor; tests register a stand-in. Readers ask
// currentProgramContext() on the GUI thread and do nothing when it answers
// null (nothing registered, or the registered context is gone).
#pragma once
#include <Datacourt/CCoordinateTransformation.h>
#include <Skillgrid/ProgramCap.h>
#include <Skillgrid/WinSize.h>

#include <QSizeF>

#include <memory>
#include <vector>

namespace Canvasmith {

class CPageDataContainer;

class ICurrentProgramContext
{
public:
    virtual ~ICurrentProgramContext() = default;

    // Between uniform coordinates and the program's resolution; empty before
    // the first program is loaded.
    virtual std::weak_ptr<Datacourt::CCoordinateTransformation> getCoordinateTransformation() const = 0;
    // The window size list chosen for the program's resolution.
    virtual Skillgrid::TinyCapability::WinSizeList getWinSizeList() const = 0;
    // The capability of the program's type.
    virtual Skillgrid::TinyCapability::ProgramCap getProgramCap() const = 0;
    // That capability's maxWinNum: the per-page window limit.
    virtual int getMaxWinNum() const = 0;
    // 8 view pixels in program pixels (8 x 8 until the canvas is laid out).
    virtual QSizeF getItemMargin() const = 0;
    // 10 view pixels in program pixels (10 until the canvas is laid out).
    virtual double getSnapDistance() const = 0;
    // Automatic adsorption (snapping) is on; false at start.
    virtual bool isAutoAdsorption() const = 0;
    // The model of the page in the current tab; empty when there is none.
    virtual std::shared_ptr<CPageDataContainer> getCurrentPageDataContainer() const = 0;
    // Appends the models of all other pages, in page-id order.
    virtual void getOtherPageDataContainers(std::vector<std::shared_ptr<CPageDataContainer>>& vecPages) const = 0;
};

// The registered context, or null.
ICurrentProgramContext* currentProgramContext();
// Makes the context the current one (a null pointer is refused).
void registerCurrentProgramContext(ICurrentProgramContext* pContext);
// Readers see null again, when the context is the current one.
void unregisterCurrentProgramContext(ICurrentProgramContext* pContext);

} // namespace Canvasmith
