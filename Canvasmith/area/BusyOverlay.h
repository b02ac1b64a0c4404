// Runs a member function of an object as a job on Qt's global thread pool
// while the toolkit's busy overlay (Loomkit::CWaitWatcher: the shaded
// top-level window and a modal animation with a text) keeps the operator
// out. Returns on the GUI thread when the job has finished. The program
// area, the editor frame and the property panes run their jobs this way.
#pragma once
#include <Loomkit/CWaitWatcher.h>

#include <QString>

namespace Canvasmith {

// The busy overlay's animation.
inline QString busyAnimationPath()
{
    return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/Loading.gif");
}

template<class T>
void runWithBusyOverlay(T* pObject, void (T::*pMethod)(), QWidget* pParent, const QString& strPicture,
                        const QString& strText)
{
    Loomkit::CWaitWatcher::Instance()->Run(pParent, pObject, pMethod, strPicture, strText);
}

} // namespace Canvasmith
