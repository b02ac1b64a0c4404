#pragma once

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

} // namespace Canvasmith
