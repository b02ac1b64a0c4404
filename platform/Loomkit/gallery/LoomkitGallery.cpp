// Loomkit gallery: shows the toolkit's controls, dialogs, toast, busy
// overlay and views in the toolkit's style.
//   loomkit_gallery                      interactive
//   loomkit_gallery --screenshot a.png   draws everything into one picture and exits
#include <Loomkit/C3PathComboBox.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CChaseDialog.h>
#include <Loomkit/CCombination_Model.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CFancyTitle.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLabel.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CRadioButton.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CStatusLineEdit.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CTreeViewModel.h>
#include <Loomkit/CValidateLineEdit.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QThread>
#include <QVBoxLayout>

using namespace Loomkit;

namespace {

// Fills one frameless window with fixed sample data: a title bar, a grid of controls, a row of
// buttons and a page with a table and a tree. main installs the style and the style sheet first,
// then MakeWindow has the page builders create their parts and stacks them in one layout. The
// command line then decides whether the window enters the event loop or goes to Screenshot, which
// grabs it and some sample dialogs into one picture. Child widgets and models belong to their Qt
// parent, so each builder passes its page on as the parent.
QPixmap Picture(const QString& strName)
{
    return QIcon(":/Loomkit/Dialog/Images/Dialog/" + strName).pixmap(16, 16);
}

QWidget* ControlsPage(QWidget* pParent)
{
    auto* pPage = new QWidget(pParent);
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setContentsMargins(16, 16, 16, 16);
    pGrid->setHorizontalSpacing(12);
    pGrid->setVerticalSpacing(10);
    int nRow = 0;
    // nRow is captured by reference, so each call fills the next grid row: the label in column 0,
    // the controls in columns 1 to 3. A null pB or pC leaves its cell empty.
    auto addRow = [&](const QString& strLabel, QWidget* pA, QWidget* pB = nullptr, QWidget* pC = nullptr) {
        auto* pLabel = new CLabel(strLabel, pPage);
        pLabel->SetPunctuation(":");
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pA, nRow, 1);
        if (pB)
            pGrid->addWidget(pB, nRow, 2);
        if (pC)
            pGrid->addWidget(pC, nRow, 3);
        ++nRow;
    };

    auto* pTool = new CToolPushButton(pPage);
    pTool->setText(QObject::tr("Add Device"));
    pTool->setIcon(QIcon(":/Loomkit/Controls/Images/Controls/search.svg"));
    auto* pIcon = new CIconToolButton(pPage);
    pIcon->setIcon(QIcon(":/Loomkit/Dialog/Images/Dialog/close.svg"));
    addRow(QObject::tr("Buttons"), new CCommandButton(QObject::tr("Confirm"), pPage),
           new CSecondaryButton(QObject::tr("Cancel"), pPage), new CPushButton(QObject::tr("Refresh"), pPage));
    addRow(QObject::tr("Tool buttons"), pTool, pIcon);

    auto* pCheck = new CCheckBox(QObject::tr("Auto Login"), pPage);
    pCheck->setChecked(true);
    auto* pRadio = new CRadioButton(QObject::tr("Landscape"), pPage);
    pRadio->setChecked(true);
    addRow(QObject::tr("Choices"), pCheck, new CCheckBox(QObject::tr("Remember"), pPage), pRadio);

    auto* pCombo = new CComboBox(pPage);
    pCombo->AddItem("1920 x 1080", "Full HD", 0);
    pCombo->AddItem("1280 x 720", "HD", 1);
    auto* pSpin = new CSpinBox(pPage);
    // The range comes before the value because a spin box clamps a value to the range it has at
    // that moment; 12 lies within 1 to 99.
    pSpin->setRange(1, 99);
    pSpin->setValue(12);
    auto* pDate = new CDateTimeEdit(pPage);
    pDate->setDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    addRow(QObject::tr("Pickers"), pCombo, pSpin, pDate);

    auto* pName = new CLineEdit(pPage);
    pName->setPlaceholderText(QObject::tr("User name"));
    auto* pSearch = new CSearchLineEdit(pPage);
    auto* pPassword = new CFancyPasswordLineEdit(pPage);
    pPassword->setText("secret");
    pPassword->SetPlainTextToggleEnabled(true);
    addRow(QObject::tr("Text"), pName, pSearch, pPassword);

    auto* pOk = new CStatusLineEdit(pPage);
    pOk->setText("Strong password");
    pOk->setStatus(CStatusLineEdit::StatusOk);
    auto* pError = new CStatusLineEdit(pPage);
    pError->setText("abc");
    pError->setStatus(CStatusLineEdit::StatusError);
    auto* pPort = new CValidateLineEdit(pPage);
    // A line edit does not take ownership of its validator, so pPort is passed as the parent to
    // delete it. The text 0 set below lies just under the lower bound of 1, which gives the row a
    // value outside the range.
    pPort->setValidator(new CIntValidator(1, 65535, pPort));
    pPort->setText("0");
    addRow(QObject::tr("Checks"), pOk, pError, pPort);

    auto* pRange = new CRangeDateTimeEdit(pPage);
    pRange->SetDateTimeRange(QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
    pGrid->addWidget(new CLabel(QObject::tr("Period") + ":", pPage), nRow, 0);
    // The range editor spans columns 1 to 3, which addRow cannot do, so this row is placed by
    // hand. The increment belongs in this second call: the label above must still see the old
    // nRow, and the next addRow needs the new one.
    pGrid->addWidget(pRange, nRow++, 1, 1, 3);

    auto* pSlider = new CSlider(pPage);
    pSlider->setValue(60);
    auto* pProgress = new CProgressBar(pPage);
    pProgress->setValue(42);
    auto* pPath = new C3PathComboBox(pPage);
    pPath->SetPath("/srv/upgrade/firmware.bin");
    addRow(QObject::tr("Progress"), pSlider, pProgress, pPath);
    // The three control columns share spare width equally, while the label column keeps a stretch
    // of 0 and stays as wide as its labels need.
    pGrid->setColumnStretch(1, 1);
    pGrid->setColumnStretch(2, 1);
    pGrid->setColumnStretch(3, 1);
    return pPage;
}

QWidget* ViewsPage(QWidget* pParent)
{
    auto* pPage = new QWidget(pParent);
    auto* pLayout = new QHBoxLayout(pPage);
    pLayout->setContentsMargins(16, 0, 16, 16);

    // Each program is a single item in a one-column model; the resolution, date and three pictures
    // sit in user roles of that item. A role number changed here must also change in the
    // AddMapping calls below.
    auto* pSource = new QStandardItemModel(pPage);
    const char* const names[] = {"Morning news", "Lobby loop", "Store front", "Holiday sale", "Gate notice"};
    for (int i = 0; i < 5; ++i) {
        auto* pItem = new QStandardItem(names[i]);
        pItem->setCheckable(true);
        // Odd indexes start checked, so Lobby loop (1) and Holiday sale (3) are ticked and the
        // other three are not.
        pItem->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
        pItem->setData(QString("1920 x 1080"), Qt::UserRole + 1);
        pItem->setData(QString("2026-12-%1 10:00").arg(10 + i), Qt::UserRole + 2);
        pItem->setData(Picture("picInformation.svg"), Qt::UserRole + 10);
        pItem->setData(Picture("picQuestion.svg"), Qt::UserRole + 11);
        pItem->setData(Picture("picWarning.svg"), Qt::UserRole + 12);
        pSource->appendRow(pItem);
    }
    auto* pModel = new CCombination_Model(pPage);
    pModel->SetColumnCount(4);
    for (int nColumn = 0; nColumn < 4; ++nColumn)
        pModel->setHeaderData(nColumn, Qt::Horizontal,
                              QStringList({"Program", "Resolution", "Modified", "Operation"}).at(nColumn));
    // Each mapping names a table column and role, then the source column and role that feed it.
    // For example, the text of column 1 comes from source column 0, role UserRole + 1, which holds
    // 1920 x 1080. Column 3 takes its three pictures under three separate roles.
    pModel->AddMapping(1, Qt::DisplayRole, 0, Qt::UserRole + 1);
    pModel->AddMapping(2, Qt::DisplayRole, 0, Qt::UserRole + 2);
    pModel->AddMapping(3, ItemEditRole, 0, Qt::UserRole + 10);
    pModel->AddMapping(3, ItemPreviewRole, 0, Qt::UserRole + 11);
    pModel->AddMapping(3, ItemReleaseRole, 0, Qt::UserRole + 12);
    pModel->AddModel(pSource);
    auto* pTable = new CTableView(pPage);
    pTable->setModel(pModel);
    // A view does not own its delegate, so the table is also given as the parent and deletes it.
    pTable->setItemDelegate(new CMoreRightPixmapDelegate(pTable, 8));
    // The shares add up to 80 percent; the Operation column gets no share of its own here.
    pTable->SetColumnWidthPercent(0, 34);
    pTable->SetColumnWidthPercent(1, 20);
    pTable->SetColumnWidthPercent(2, 26);
    // Selecting a row needs the model in place, since setModel gives the view a fresh selection.
    pTable->selectRow(1);
    QObject::connect(pTable, &CTableView::SignalClicked, pTable,
                     [pTable](const QModelIndex& index, CItemDataRole eRole) {
                         // A click that hits none of the pictures arrives as ItemNoneRole and
                         // shows no toast. The row is counted from 1 in the text, so model row 0
                         // reads as row 1.
                         if (eRole != ItemNoneRole)
                             CInformationDlg::ShowInformationAtScreenRightBottom(
                                 QObject::tr("Operation %1 on row %2").arg(int(eRole)).arg(index.row() + 1), pTable);
                     });

    auto* pTreeModel = new CTreeViewModel(pPage);
    pTreeModel->SetHeaderLabels({QObject::tr("Terminal"), QObject::tr("Address")});
    for (int g = 0; g < 2; ++g) {
        auto* pGroup = new CTreeViewItem(g ? "Hall B" : "Hall A");
        // The group joins the model before its terminals, which are then added beneath it. With g
        // = 1 and t = 2 the terminal is named Screen 2-3, while its address is built from the
        // zero-based g and from t + 10 = 12.
        pTreeModel->AddItem(pGroup);
        for (int t = 0; t < 3; ++t) {
            auto* pTerminal = new CTreeViewItem(QString("Screen %1-%2").arg(g + 1).arg(t + 1));
            pTerminal->SetData(1, Qt::DisplayRole, QString("10.0.%1.%2").arg(g).arg(t + 10));
            pTreeModel->AddItem(pTerminal, pGroup);
        }
    }
    // The inner index is Hall A and the outer one its first child, so this ticks Screen 1-1. It
    // has to follow the loops, because the indexes are invalid until the items exist.
    pTreeModel->setData(pTreeModel->index(0, 0, pTreeModel->index(0, 0)), Qt::Checked, Qt::CheckStateRole);
    auto* pTree = new CFilterTreeView(pPage);
    pTree->SetSourceModel(pTreeModel);
    pTree->setFixedWidth(300);
    // The header has no sections until a model is set, so this comes after SetSourceModel. Of the
    // fixed 300 pixels, 180 go to the terminal names.
    pTree->header()->resizeSection(0, 180);

    pLayout->addWidget(pTable, 1);
    pLayout->addWidget(pTree);
    return pPage;
}

// Stands in for the system title bar, which a frameless window lacks; its close button ends the
// event loop that main runs.
class CGalleryTitle : public CFancyTitle
{
public:
    explicit CGalleryTitle(QWidget* pParent) : CFancyTitle(pParent)
    {
        setFixedHeight(40);
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setContentsMargins(16, 0, 8, 0);
        auto* pTitle = new QLabel(QObject::tr("Loomkit gallery"), this);
        pTitle->setStyleSheet("font-weight: bold; color: #FFFFFF;");
        auto* pClose = new CIconToolButton(this);
        pClose->setIcon(QIcon(":/Loomkit/Dialog/Images/Dialog/close.svg"));
        connect(pClose, &QAbstractButton::clicked, qApp, &QApplication::quit);
        pLayout->addWidget(pTitle, 1);
        pLayout->addWidget(pClose);
    }
};

// Returns the window still hidden and without a parent, so the caller decides when to show it.
QWidget* MakeWindow()
{
    auto* pWindow = new QWidget(nullptr, Qt::FramelessWindowHint);
    // The style sheet selector below matches this object name, which keeps the background and
    // border off the child widgets. Change both together.
    pWindow->setObjectName("GalleryWindow");
    pWindow->setStyleSheet("#GalleryWindow { background-color: #2B2D30; border: 1px solid #4A4D52; }");
    auto* pLayout = new QVBoxLayout(pWindow);
    // The one-pixel margin leaves room for the border, which the child widgets would otherwise
    // cover.
    pLayout->setContentsMargins(1, 1, 1, 1);
    pLayout->setSpacing(0);
    pLayout->addWidget(new CGalleryTitle(pWindow));
    pLayout->addWidget(ControlsPage(pWindow));

    auto* pActions = new QHBoxLayout();
    pActions->setContentsMargins(16, 0, 16, 12);
    auto* pAsk = new CSecondaryButton(QObject::tr("Question"), pWindow);
    auto* pToast = new CSecondaryButton(QObject::tr("Toast"), pWindow);
    auto* pTip = new CSecondaryButton(QObject::tr("Tool tip"), pWindow);
    auto* pBusy = new CSecondaryButton(QObject::tr("Busy overlay"), pWindow);
    for (QWidget* pButton : {pAsk, pToast, pTip, pBusy})
        pActions->addWidget(pButton);
    pActions->addStretch(1);
    pLayout->addLayout(pActions);
    // The answer is not used, so the question has no effect on the sample programs.
    QObject::connect(pAsk, &QAbstractButton::clicked, pWindow, [pWindow]() {
        CWarningDlg::CheckMessageInfo(QObject::tr("Information"),
                                      QObject::tr("Are you sure to delete selected programs?"), pWindow);
    });
    QObject::connect(pToast, &QAbstractButton::clicked, pWindow, [pWindow]() {
        CInformationDlg::ShowInformationAtScreenRightBottom(QObject::tr("Program saved."), pWindow);
    });
    QObject::connect(pTip, &QAbstractButton::clicked, pTip, [pTip]() {
        // A y of the button's full height is the first pixel below it, so the tip opens under the
        // button's left edge.
        CToolTip::ShowText(pTip->mapToGlobal(QPoint(0, pTip->height())), QObject::tr("Password ranges from 1 to 16."),
                           pTip);
    });
    QObject::connect(pBusy, &QAbstractButton::clicked, pWindow, [pWindow]() {
        // The job captures nothing and touches no widget; it just holds its thread for two
        // seconds.
        CUiSingleton<CWaitWatcher>::Instance()->RunJob(pWindow, []() { QThread::msleep(2000); });
    });
    // Stretch 1 gives the extra height to the views when the window grows.
    pLayout->addWidget(ViewsPage(pWindow), 1);
    pWindow->resize(980, 720);
    return pWindow;
}

// Draws the window with its dialogs, toast, tool tip and busy overlay beside it.
int Screenshot(QWidget* pWindow, const QString& strFile)
{
    pWindow->show();
    CWarningDlg question(pWindow, true, CWarningDlg::getPixmap(CWarningDlg::PixmapQuestion));
    question.SetTitle(QObject::tr("Information"));
    question.SetText(QObject::tr("Are you sure to delete selected programs?"));
    // show() returns at once, whereas exec() would wait for an answer and the picture would never
    // be drawn.
    question.show();
    CInformationDlg* pToast =
        CInformationDlg::ShowInformationAtScreenRightBottom(QObject::tr("Release task created."), pWindow, false, true);
    CChaseDialog chase(pWindow, CChaseDialog::DefaultAnimation(), CWaitWatcher::tr("Processing"), false);
    chase.show();
    QWidget shadeHost;
    shadeHost.resize(320, 180);
    auto* pShadeLabel = new QLabel(QObject::tr("Shaded window"), &shadeHost);
    pShadeLabel->move(20, 20);
    shadeHost.setStyleSheet("background-color: #3B3D40;");
    // A child created later lies above its siblings, so the shade is made after the label it has
    // to cover.
    auto* pShade = new CShadeFrame(&shadeHost);
    shadeHost.show();
    pShade->showShade();
    // The event loop never runs in this mode, so pending layout and paint events are handled here
    // before the grabs.
    QApplication::processEvents();

    const QPixmap pixWindow = pWindow->grab();
    const QList<QPixmap> listSide = {question.grab(), pToast->grab(), chase.grab(), shadeHost.grab()};
    int nSideWidth = 0;
    int nSideHeight = 0;
    for (const QPixmap& pixmap : listSide) {
        nSideWidth = qMax(nSideWidth, pixmap.width());
        nSideHeight += pixmap.height() + 16;
    }
    // The width adds three gaps of 16: left edge, between window and side column, and right edge.
    // With a window of 980 and a widest side picture of 320 the canvas is 1348 wide; the side
    // column starts at 1012 and ends at 1332. The taller of window and column sets the height.
    QPixmap canvas(pixWindow.width() + nSideWidth + 48, qMax(pixWindow.height(), nSideHeight) + 32);
    canvas.fill(QColor(24, 25, 27));
    QPainter painter(&canvas);
    painter.drawPixmap(16, 16, pixWindow);
    int nY = 16;
    for (const QPixmap& pixmap : listSide) {
        painter.drawPixmap(pixWindow.width() + 32, nY, pixmap);
        nY += pixmap.height() + 16;
    }
    // The painter must let go of the canvas before it is saved. The result becomes the exit code,
    // 1 when the file could not be written.
    painter.end();
    return canvas.save(strFile) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("COvixStyle"));
    const QString strFolder = ":/Loomkit/Qss/Qss/Loomkit";
    // entryList gives bare file names, so the folder is passed along with them. The sheet is set
    // before MakeWindow, so the widgets are styled from the start.
    app.setStyleSheet(CFile::ReadAll(QDir(strFolder).entryList(QDir::Files, QDir::NoSort), strFolder));

    QWidget* pWindow = MakeWindow();
    const QStringList listArgs = app.arguments();
    const int nShot = listArgs.indexOf("--screenshot");
    // indexOf gives -1 when the option is absent, and index 0 is the program name. With the
    // arguments gallery, --screenshot, a.png, nShot is 1 and 2 < 3 holds; without a file name the
    // gallery opens interactively.
    if (nShot > 0 && nShot + 1 < listArgs.size())
        return Screenshot(pWindow, listArgs.at(nShot + 1));
    pWindow->show();
    return app.exec();
}
