// Window kinds that no drawing tool makes, reached as a new operator reaches
// them: the clock and countdown templates of a fresh installation and an
// imported web page, dragged from the frame's material list onto the page,
// set up in the window pane, saved and opened again.
#include "EditorFrameFixture.h"

#include "area/CProgramArea.h"
#include "canvas/CProgramWindowBaseItem.h"
#include "model/CPageDataContainer.h"
#include "page/CProgramPageScene.h"

#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/ProgramWindowType.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QGraphicsView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;
using Windows = Datacourt::ProgramModuleNameSpace::Windows;

// The row of the material list whose name is strName under the group path.
QModelIndex listRow(const Datacourt::MultiMaterialWidget& list, std::initializer_list<int> path, const QString& strName)
{
    const QAbstractItemModel* pModel = list.treeView()->model();
    QModelIndex parent;
    for (int iRow : path)
        parent = pModel->index(iRow, 0, parent);
    for (int iRow = 0; iRow < pModel->rowCount(parent); ++iRow)
        if (pModel->index(iRow, 0, parent).data().toString() == strName)
            return pModel->index(iRow, 0, parent);
    return QModelIndex();
}

// Enter, move and drop of the row's drag data at a point of the view; the drop's acceptance.
bool dropRow(const QModelIndex& row, QGraphicsView* pView, const QPoint& viewPos)
{
    std::unique_ptr<QMimeData> pData(row.model()->mimeData({row}));
    QWidget* pViewport = pView->viewport();
    QDragEnterEvent enter(viewPos, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pViewport, &enter);
    QDragMoveEvent move(viewPos, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pViewport, &move);
    QDropEvent drop(viewPos, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pViewport, &drop);
    return drop.isAccepted();
}

// Chooses the next entry of a visible pane box with the keyboard; its text.
QString nextEntry(QWidget* pFrame, const char* pszBox)
{
    auto* pBox = pFrame->findChild<QComboBox*>(QLatin1String(pszBox));
    EXPECT_TRUE(pBox && pBox->isVisible()) << pszBox;
    if (!pBox)
        return QString();
    const int iBefore = pBox->currentIndex();
    QTest::keyClick(pBox, Qt::Key_Down);
    EXPECT_NE(pBox->currentIndex(), iBefore) << pszBox;
    return pBox->currentText();
}

// Clicks the row of the window pane's sub-window list whose caption is
// strCaption, as the operator picks the part of a clock to set up.
void clickSubWindowRow(QWidget* pFrame, const QString& strCaption)
{
    auto* pList = pFrame->findChild<QListWidget*>(QStringLiteral("contentListWidget"));
    ASSERT_TRUE(pList && pList->isVisible());
    const QList<QListWidgetItem*> rows = pList->findItems(strCaption, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << strCaption.toStdString();
    pList->scrollToItem(rows.front());
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(rows.front()).center());
    ASSERT_TRUE(rows.front()->isSelected()) << strCaption.toStdString();
}

const Windows* windowOfType(const Datacourt::ProgramModuleNameSpace::Page& page, ProgramWindowType::Type type)
{
    for (const Windows& window : page.WindowsList)
        if (ProgramWindowType::winMaterialInfo2WindowType(window.WinMaterialInfo) == type)
            return &window;
    return nullptr;
}

} // namespace

TEST_F(CProgramEditorFrameTest, ClockCountdownAndWebPageWindowsAreMadeFromTheMaterialListAndComeBack)
{
    ASSERT_TRUE(createProgram());
    Datacourt::MultiMaterialWidget* pList = m_pFrame->materialList();
    const QString strPage = folder() + QStringLiteral("/welcome.html");
    {
        QFile file(strPage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>Welcome</body></html>");
    }
    Loomkit::CTestSeams::Instance()->setNextFileName(strPage);
    QTest::mouseClick(pList->importButton(), Qt::LeftButton);
    const QModelIndex web = listRow(*pList, {0}, QStringLiteral("welcome.html"));
    ASSERT_TRUE(web.isValid());
    EXPECT_EQ(web.data(Datacourt::MaterialDragRole::MaterialType).toInt(), Datacourt::MaterialType::Web);
    const int iWebMaterial = web.data(Datacourt::MaterialDragRole::MaterialId).toInt();

    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    ASSERT_TRUE(pScene && !pScene->views().isEmpty());
    QGraphicsView* pView = pScene->views().front();
    const auto pPage = m_pFrame->programArea()->getCurrentPageDataContainer();
    const QPoint origin = pView->mapFromScene(QPointF(0, 0));

    // Each drop makes one window, selected, and the window pane shows its settings.
    ASSERT_TRUE(dropRow(listRow(*pList, {1, 0}, QStringLiteral("Clock")), pView, origin + QPoint(5, 5)));
    ASSERT_EQ(pPage->getWindowCount(), 1);
    // The clock's style belongs to its "Clock" part, picked in the pane's list.
    clickSubWindowRow(m_pFrame.get(), QStringLiteral("Clock"));
    const QString strClockStyle = nextEntry(m_pFrame.get(), "clockStyleComboBox");
    ASSERT_TRUE(
        dropRow(listRow(*pList, {1, 0}, QStringLiteral("Countdown")), pView, pView->mapFromScene(QPointF(1500, 700))));
    ASSERT_EQ(pPage->getWindowCount(), 2);
    const QString strUnit = nextEntry(m_pFrame.get(), "unitComboBox");
    ASSERT_TRUE(
        dropRow(listRow(*pList, {0}, QStringLiteral("welcome.html")), pView, pView->mapFromScene(QPointF(1000, 100))));
    ASSERT_EQ(pPage->getWindowCount(), 3);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();

    const auto pageMade = pPage->toPage();
    const Windows* pClock = windowOfType(pageMade, ProgramWindowType::Clock);
    const Windows* pCountdown = windowOfType(pageMade, ProgramWindowType::Countdown);
    const Windows* pWeb = windowOfType(pageMade, ProgramWindowType::Web);
    ASSERT_TRUE(pClock && pCountdown && pWeb);
    ASSERT_EQ(pWeb->PlayItemList.size(), 1u);
    EXPECT_EQ(pWeb->PlayItemList.front().materialNo, iWebMaterial);

    // A web page has no thumbnail: its window shows the kind's picture on the canvas, not the page's white.
    const CProgramWindowBaseItem* pWebItem = nullptr;
    for (QGraphicsItem* pItem : pScene->items()) {
        const auto* pWindowItem = dynamic_cast<const CProgramWindowBaseItem*>(pItem);
        if (pWindowItem && pWindowItem->getWindowType() == ProgramWindowType::Web)
            pWebItem = pWindowItem;
    }
    ASSERT_TRUE(pWebItem);
    const QRect webInView = pView->mapFromScene(pWebItem->sceneBoundingRect()).boundingRect();
    const QImage canvas = pView->viewport()->grab().toImage();
    EXPECT_LT(qGray(canvas.pixel(webInView.topLeft() + QPoint(4, webInView.height() / 2))), 80);

    // The preview shows each of the three kinds by its picture: more than a plain box.
    auto program = m_pFrame->programArea()->program();
    program.PageList = {pageMade};
    Datacourt::CProgramPreviewFrame preview;
    preview.setProgramInfo(program);
    preview.resize(960, 600);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QImage shown = preview.findChild<QWidget*>(QStringLiteral("previewCanvas"))->grab().toImage();
    for (const Windows* pWindow : {pClock, pCountdown, pWeb}) {
        const QRect rect = preview.windowRect(pWindow->id).adjusted(2, 2, -2, -2);
        QSet<QRgb> colours;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.insert(shown.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << pWindow->id;
    }
    preview.close();

    click("saveBtn");
    ASSERT_FALSE(storedIds().empty());
    ASSERT_TRUE(m_pFrame->openProgram(storedIds().back()));
    const auto pageOpened = m_pFrame->programArea()->getCurrentPageDataContainer()->toPage();
    ASSERT_EQ(pageOpened.WindowsList.size(), 3u);
    const Windows* pClockBack = windowOfType(pageOpened, ProgramWindowType::Clock);
    const Windows* pCountdownBack = windowOfType(pageOpened, ProgramWindowType::Countdown);
    const Windows* pWebBack = windowOfType(pageOpened, ProgramWindowType::Web);
    ASSERT_TRUE(pClockBack && pCountdownBack && pWebBack);
    EXPECT_EQ(pClockBack->ClockParam.ClockIcon.type, pClock->ClockParam.ClockIcon.type);
    EXPECT_EQ(pCountdownBack->Countdown.timeUnit, pCountdown->Countdown.timeUnit);
    ASSERT_EQ(pWebBack->PlayItemList.size(), 1u);
    EXPECT_EQ(pWebBack->PlayItemList.front().materialNo, iWebMaterial);
    // The pane shows the settings chosen before.
    const auto pOpened = m_pFrame->programArea()->getCurrentPageDataContainer();
    const std::pair<const char*, QString> chosen[] = {{"clockStyleComboBox", strClockStyle}, {"unitComboBox", strUnit}};
    for (int i = 0; i < 2; ++i) {
        pOpened->setSelectedWindows({i});
        if (i == 0)
            clickSubWindowRow(m_pFrame.get(), QStringLiteral("Clock"));
        auto* pBox = m_pFrame->findChild<QComboBox*>(QLatin1String(chosen[i].first));
        ASSERT_TRUE(pBox && pBox->isVisible()) << chosen[i].first;
        EXPECT_EQ(pBox->currentText(), chosen[i].second) << chosen[i].first;
    }
}

} // namespace Canvasmith
