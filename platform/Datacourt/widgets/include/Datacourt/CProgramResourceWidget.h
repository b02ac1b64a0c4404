#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QWidget>

class QLabel;
class QListView;

namespace Datacourt {

class CProgramResourceModel;

// Item-data roles of a program row, read by the drop targets of the schedule
// editor from the dragged item-model rows.
namespace ProgramResourceRole {
enum : int
{
    Thumbnail = 259, // Qt::UserRole + 3: thumbnail file path (QString)
    Id = 260,        // Qt::UserRole + 4: program id (unsigned)
    Name = 261       // Qt::UserRole + 5: program name (QString)
};
}

// The data library's list of stored programs from which editors drag
// programs. Empty until a form is chosen; initInScheduleEditor() shows one
// row per stored program (thumbnail and name), follows the program store's
// add, modify and delete notices while it lives, lets several rows be
// selected and dragged (never dropped on) in Qt's item-model format
// "application/x-qabstractitemmodeldatalist" with the roles above.
// Owns its list and model. GUI thread only.
class DATACOURT_EXPORT CProgramResourceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CProgramResourceWidget(QWidget* pParent = nullptr);
    ~CProgramResourceWidget() override;

    // Switches to the schedule editor's form; a second call does nothing.
    void initInScheduleEditor();

    // The list view of the form (null before a form is chosen).
    QListView* listView() const { return m_pListView; }

private:
    QLabel* m_pTitle = nullptr;
    QListView* m_pListView = nullptr;
    CProgramResourceModel* m_pModel = nullptr;
};

} // namespace Datacourt
