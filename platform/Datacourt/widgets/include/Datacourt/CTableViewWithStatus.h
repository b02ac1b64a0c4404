#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CTableView.h>

namespace Datacourt {

// Table view of the data pages: the toolkit's table view (operation icons,
// column shares, SignalClicked) with whole-row selection, no row header, a
// clickable horizontal header that shows the sort indicator the owner sets,
// and a status text drawn in the middle of the empty view ("No data" unless
// changed) while the model has no rows. The view does not sort by itself:
// the owner reacts to sectionClicked. GUI thread.
class DATACOURT_EXPORT CTableViewWithStatus : public Loomkit::CTableView
{
    Q_OBJECT
public:
    explicit CTableViewWithStatus(QWidget* pParent = nullptr);
    ~CTableViewWithStatus() override;

    // An empty text shows nothing on an empty view.
    void SetStatusText(const QString& strText);
    QString GetStatusText() const;
    // True while the status text is drawn: a text is set and the model is
    // missing or has no rows.
    bool IsStatusShown() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strStatusText;
};

} // namespace Datacourt
