#pragma once
#include <QPixmap>
#include <QString>
#include <cstdint>

class QWidget;

namespace ovixhub {

// A manager plug-in's page object: an adapter around its page widget.
// Deleting the adapter does not delete the page widget. GUI thread only.
class IAbstractManagerUI
{
public:
    virtual ~IAbstractManagerUI() = default;
    virtual QWidget* widget() = 0;
    // Reserved; answers 0 and is never called.
    virtual std::uint32_t reservedValue() { return 0; }
    // Translated page title (tab text and tooltip).
    virtual QString title() = 0;
    // Page id: 7 device management, 8 hologram content, 10 release management.
    virtual int pageId() = 0;
    virtual QPixmap icon() = 0;
    // Returns the page to its default view.
    virtual void resetPage() = 0;
    // A command to the page. Release management: 1 release the schedule
    // with this id, 2 quick release (schedule id), 3 insert program
    // (program id), 4 insert text (id 0), 5 set the default program
    // (schedule id). Other types and other pages answer 0.
    virtual int handleCommand(int type, int id) = 0;
    // Release management opens the status of release task id.
    virtual void showDetail(int id) = 0;
    // Reserved; never called.
    virtual bool isClosable() { return true; }
    virtual void aboutToClose() { }
};

} // namespace ovixhub
