/*
 * Shows programs as a wall of cards with a "Select All" box and a separate scroll bar. A resize,
 * or the bar appearing or vanishing, leads to updateCardSize(), which passes a new size to the
 * delegate and lays the view out again. The check box works both ways: its change is written to
 * every row, and changed rows are counted to set the box, with its signals blocked so that the
 * count doesn't write back to the rows. The view's own scroll bar stays out of sight but still
 * supplies range and page step.
 */
#include "CProgramThumnailListWidget.h"

#include "CProgramThumbnailListDelegate.h"
#include "ui/ProgramBrowser/CProgramListModel.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComplexVerScrollBar.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace Velmora {

namespace Roles = ProgramListRole;

namespace {
// Header value (section 0): the number of checked rows that makes a page
// count as fully checked. Set by no model of the browser.
constexpr int kHeaderFullPageRole = 257;
} // namespace

// The container's form, built in code.
class CProgramThumnailListWidgetForm
{
public:
    // The widgets and layouts made here end up under pWidget, so Qt deletes them with it; the
    // form's pointers merely refer to them.
    void setupUi(QWidget* pWidget)
    {
        if (pWidget->objectName().isEmpty())
            pWidget->setObjectName(QStringLiteral("CProgramThumnailListWidget"));
        pWidget->resize(710, 410);
        gridLayout = new QGridLayout(pWidget);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        checkBoxFrame = new QFrame(pWidget);
        checkBoxFrame->setObjectName(QStringLiteral("checkBoxFrame"));
        checkBoxFrame->setFrameShape(QFrame::StyledPanel);
        checkBoxFrame->setFrameShadow(QFrame::Raised);
        auto* pBoxLayout = new QHBoxLayout(checkBoxFrame);
        pBoxLayout->setObjectName(QStringLiteral("horizontalLayout"));
        pBoxLayout->setSpacing(0);
        pBoxLayout->setContentsMargins(8, 8, 0, 0);
        selectAllCheckBox = new Loomkit::CCheckBox(checkBoxFrame);
        selectAllCheckBox->setObjectName(QStringLiteral("selectAllCheckBox"));
        selectAllCheckBox->setFixedHeight(32);
        pBoxLayout->addWidget(selectAllCheckBox);
        pBoxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addWidget(checkBoxFrame, 0, 0);

        verticalScrollBar = new Loomkit::CComplexVerScrollBar(pWidget);
        verticalScrollBar->setObjectName(QStringLiteral("verticalScrollBar"));
        verticalScrollBar->setOrientation(Qt::Vertical);
        // Column 1 across both rows. While the bar is hidden the grid gives its width to the check
        // box and the view.
        gridLayout->addWidget(verticalScrollBar, 0, 1, 2, 1);

        programThumbnailListView = new QListView(pWidget);
        programThumbnailListView->setObjectName(QStringLiteral("programThumbnailListView"));
        programThumbnailListView->setStyleSheet(QString());
        gridLayout->addWidget(programThumbnailListView, 1, 0);
    }

    QGridLayout* gridLayout = nullptr;
    QFrame* checkBoxFrame = nullptr;
    Loomkit::CCheckBox* selectAllCheckBox = nullptr;
    Loomkit::CComplexVerScrollBar* verticalScrollBar = nullptr;
    QListView* programThumbnailListView = nullptr;
};

CProgramThumnailListWidget::CProgramThumnailListWidget(QWidget* parent)
    : QWidget(parent), m_pForm(new CProgramThumnailListWidgetForm)
{
    m_pForm->setupUi(this);
    m_pForm->selectAllCheckBox->setText(tr("Select All"));

    QListView* pView = m_pForm->programThumbnailListView;
    pView->setFlow(QListView::LeftToRight);
    pView->setViewMode(QListView::IconMode);
    pView->setResizeMode(QListView::Adjust);
    pView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the display is switched off: this bar still keeps the range and value that the
    // connections below pass on.
    pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pView->setSpacing(8);

    // rangeChanged is sent only when the range changes, so the state for nothing to scroll has to
    // be set here.
    m_pForm->verticalScrollBar->hide();

    connect(pView->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &CProgramThumnailListWidget::onScrollBarRangeChange);
    // The two bars follow each other. setValue() sends valueChanged only for a different value, so
    // the echo dies out.
    connect(pView->verticalScrollBar(), &QScrollBar::valueChanged, m_pForm->verticalScrollBar, &QScrollBar::setValue);
    connect(m_pForm->verticalScrollBar, &QScrollBar::valueChanged, pView->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_pForm->selectAllCheckBox, &QCheckBox::stateChanged, this,
            &CProgramThumnailListWidget::onSelectAllStateChanged);
}

// Defaulted here, where the form is a complete type, as unique_ptr needs to delete it.
CProgramThumnailListWidget::~CProgramThumnailListWidget() = default;

QListView* CProgramThumnailListWidget::getListView() const
{
    return m_pForm->programThumbnailListView;
}

void CProgramThumnailListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateCardSize();
}

void CProgramThumnailListWidget::updateCardSize()
{
    QListView* pView = m_pForm->programThumbnailListView;
    auto* pDelegate = qobject_cast<CProgramThumbnailListDelegate*>(pView->itemDelegate());
    // Until a card delegate is installed there is nothing to size; the next resize after that
    // reaches it.
    if (!pDelegate)
        return;
    // isHidden() reflects the bar's own hide() and show() even while the container isn't on
    // screen, when isVisible() would be false.
    const int nMargin = m_pForm->verticalScrollBar->isHidden() ? 48 : 56;
    // 48 is six gaps of 8: a view 710 wide without the bar gives (710 - 48) / 5 = 132, and 5 * 132
    // + 48 = 708 fits. The bar's 56 leaves 8 pixels more free.
    const int nWidth = (pView->width() - nMargin) / 5;
    const int nHeight = (pView->height() - 24) / 2;
    pDelegate->setCardSize(nWidth, nHeight);
    pView->setItemDelegate(pDelegate);
    // The items were placed with the old size hint, so they have to be laid out again.
    pView->doItemsLayout();
    // Puts each card's 24-pixel check box near its top-right corner.
    pView->setStyleSheet(tr("QListView::indicator        {                 width: 24px;                 height: "
                            "24px;                 left: %1px;                 top: %2px;         }")
                             .arg(nWidth - 30)
                             .arg(-((nHeight - 30) / 2)));
}

void CProgramThumnailListWidget::onScrollBarRangeChange(int iMin, int iMax)
{
    Loomkit::CComplexVerScrollBar* pBar = m_pForm->verticalScrollBar;
    // Read before the bar is changed, so that the end can tell whether it flipped. A new layout
    // may change the range and call this slot again; range changes that leave the bar as it is
    // start no further layout.
    const bool bWasHidden = pBar->isHidden();
    if (iMin == iMax) {
        pBar->hide();
    } else {
        pBar->setRange(iMin, iMax);
        pBar->setPageStep(m_pForm->programThumbnailListView->verticalScrollBar()->pageStep());
        pBar->show();
    }
    // The bar takes width from the view: the cards must still fit five across.
    if (bWasHidden != pBar->isHidden())
        updateCardSize();
}

void CProgramThumnailListWidget::onSelectAllStateChanged(int iState)
{
    QListView* pView = m_pForm->programThumbnailListView;
    QAbstractItemModel* pModel = pView->model();
    if (!pModel || pModel->rowCount() == 0)
        return;
    // A check box that has once been set to partially checked can also reach that state by a
    // click; it counts as checking all rows.
    const int nValue = iState != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    const int nLastColumn = pModel->columnCount() - 1;
    for (int row = 0; row < pModel->rowCount(); ++row) {
        // A write may come back through onDataChanged() and set the box to partially checked
        // midway. nValue is fixed before the loop, so the remaining rows still get the same value.
        pModel->setData(pModel->index(row, 0), nValue, Roles::CheckState);
        QItemSelectionModel* pSelection = pView->selectionModel();
        if (!pSelection)
            continue;
        // Keeps the selection model from reporting each row. The view isn't told either, which is
        // why its viewport is updated after the loop.
        const QSignalBlocker blocker(pSelection);
        pSelection->select(QItemSelection(pModel->index(row, 0), pModel->index(row, nLastColumn)),
                           nValue ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    pView->viewport()->update();
}

void CProgramThumnailListWidget::onDataChanged(QModelIndex miIndex)
{
    QAbstractItemModel* pModel = m_pForm->programThumbnailListView->model();
    // The index only tells whether the changed item has a check state; an invalid index has no
    // data and ends here too. The counts below always cover all rows.
    if (!miIndex.data(Roles::CheckState).isValid() || !pModel ||
        !pModel->headerData(0, Qt::Horizontal, Roles::CheckState).isValid())
        return;
    int nChecked = 0;
    int nUnchecked = 0;
    for (int row = 0; row < pModel->rowCount(); ++row) {
        bool bNumber = false;
        // A row without a numeric check state counts on neither side.
        const int nValue = pModel->index(row, 0).data(Roles::CheckState).toInt(&bNumber);
        if (!bNumber)
            continue;
        if (nValue == Qt::Checked)
            ++nChecked;
        else if (nValue == Qt::Unchecked || nValue == Qt::PartiallyChecked)
            ++nUnchecked;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    // Also the result for a model without rows. With 4 rows checked and 6 not, the box becomes
    // partially checked, unless the header value is 4, which makes it checked.
    if (nChecked == 0) {
        state = Qt::Unchecked;
    } else if (nUnchecked == 0) {
        state = Qt::Checked;
    } else {
        const QVariant full = pModel->headerData(0, Qt::Horizontal, kHeaderFullPageRole);
        if (full.isValid() && full.toInt() == nChecked)
            state = Qt::Checked;
    }
    {
        // Without the blocker the box would call onSelectAllStateChanged(): checking one row of
        // several would set it to partially checked, and that would check all the others.
        const QSignalBlocker blocker(m_pForm->selectAllCheckBox);
        m_pForm->selectAllCheckBox->setCheckState(state);
    }
    update();
}

} // namespace Velmora
