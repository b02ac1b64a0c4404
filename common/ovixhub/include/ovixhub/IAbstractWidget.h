#pragma once
#include <QPixmap>
#include <QString>

class QWidget;

namespace ovixhub {

// The widget an application plug-in hands to the host, which embeds it in
// the Control Panel. The widget is created without a parent; once the host
// has placed it in a layout it belongs to the host's widget tree.
// Called on the GUI thread only.
class IAbstractWidget
{
public:
    virtual ~IAbstractWidget() = default;
    // Fixed widget name: "ProgramEditor", "ScheduleEditor".
    virtual QString name() = 0;
    // Translated title: "Program Editor", "Schedule Editor".
    virtual QString title() = 0;
    virtual QPixmap icon() = 0;
    // The widget itself; it carries the signals the host connects.
    virtual QWidget* widget() = 0;
    // Resets the content.
    virtual void refresh() = 0;
    // Reserved; the host never calls them.
    virtual void activate() { }
    virtual void deactivate() { }
};

} // namespace ovixhub
