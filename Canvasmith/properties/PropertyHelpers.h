#pragma once

#include <Datacourt/CDatacourt.h>

#include <QString>
#include <QWidget>

#include <initializer_list>

namespace Canvasmith {

// Helpers that the window property pane's sources share.

inline void showWidgets(std::initializer_list<QWidget*> widgets, bool bVisible)
{
    for (QWidget* pWidget : widgets)
        pWidget->setVisible(bVisible);
}

// Where the pane's audio prompts and multimedia choices start.
inline QString multimediaFolder()
{
    return Datacourt::CDatacourt::programFolder() + QStringLiteral("/ProgramResources/Multimedia");
}

} // namespace Canvasmith
