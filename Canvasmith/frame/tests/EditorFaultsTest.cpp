// What a new operator meets in the editor frame, through the frame's own
// widgets and style sheet: the page tabs' buttons and close mark, a typed
// text in the material list, the window list's room, a refused page name's
// tip, the page pane's captions, a typed play duration below its limit and
// the preview's pictures.
#include "EditorFrameFixture.h"

#include "area/CProgramArea.h"
#include "area/CWindowListWidget.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CPlainTextEdit.h"
#include "model/CPageDataContainer.h"
#include "page/CProgramPageScene.h"
#include "page/MaterialDropInfo.h"
#include "properties/CWindowPropertyWidget.h"

#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <WaitUntil.h>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;

// A pixel of a picture, told from the plain ground it is drawn on.
bool standsOut(QRgb pixel, QRgb ground)
{
    return qAbs(qGray(pixel) - qGray(ground)) > 24;
}

QWidget* toolTipWindow()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->objectName() == QLatin1String("Loomkit_CToolTip") && pWidget->isVisible())
            return pWidget;
    return nullptr;
}

QRect globalRect(const QWidget* pWidget)
{
    return QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
}

// The widget as the operator sees it: drawn by its window over its parents' ground.
QImage onScreen(const QWidget* pWidget)
{
    QWidget* pWindow = pWidget->window();
    return pWindow->grab(QRect(pWidget->mapTo(pWindow, QPoint(0, 0)), pWidget->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The editor's current page as the preview dialog draws it (null when the
// dialog did not show); program gets the record previewed.
QImage previewOfCurrentPage(const CProgramEditorMainWidget& frame, Datacourt::ProgramModuleNameSpace::Program& program)
{
    program = frame.programArea()->program();
    program.PageList.clear();
    program.PageList.push_back(frame.programArea()->getCurrentPageDataContainer()->toPage());
    Datacourt::CProgramPreviewFrame preview;
    preview.setProgramInfo(program);
    preview.resize(960, 600);
    preview.show();
    QWidget* pCanvas = preview.findChild<QWidget*>(QStringLiteral("previewCanvas"));
    if (!QTest::qWaitForWindowExposed(&preview) || !pCanvas)
        return QImage();
    return pCanvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(CProgramEditorFrameTest, PageTabButtonsHavePicturesToolTipsAndAnUprightCloseCross)
{
    ASSERT_TRUE(createProgram());
    auto* pTabs = m_pFrame->findChild<QTabBar*>();
    ASSERT_NE(pTabs, nullptr);
    // The strip lays out the new page's tab when the events have run.
    ASSERT_TRUE(QTest::qWaitFor([pTabs] { return pTabs->height() > 0; }, vlmtest::kHangBoundMs));

    // The plus: drawn across the middle row and column, plain in the corners.
    auto* pAddButton = m_pFrame->findChild<QAbstractButton*>(QStringLiteral("addPageBtn"));
    ASSERT_NE(pAddButton, nullptr);
    const QImage plus = onScreen(pAddButton);
    const QRgb plusGround = plus.pixel(1, 1);
    const QPoint centre(plus.width() / 2, plus.height() / 2);
    for (const QPoint& offset : {QPoint(-5, 0), QPoint(5, 0), QPoint(0, -5), QPoint(0, 5)})
        EXPECT_TRUE(standsOut(plus.pixel(centre + offset), plusGround)) << offset.x() << "," << offset.y();
    EXPECT_FALSE(standsOut(plus.pixel(centre + QPoint(-5, -5)), plusGround));

    QWidget* pClose = pTabs->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(pClose, nullptr);
    EXPECT_FALSE(pClose->toolTip().isEmpty());
    const QImage cross = onScreen(pClose);
    const QRgb crossGround = cross.pixel(1, 1);
    const QPoint middle(cross.width() / 2, cross.height() / 2);
    const int d = cross.width() / 8;
    // Both strokes of the cross, through the middle; nothing straight above it.
    for (const QPoint& offset : {QPoint(-d, -d), QPoint(d, d), QPoint(d, -d), QPoint(-d, d), QPoint(0, 0)})
        EXPECT_TRUE(standsOut(cross.pixel(middle + offset), crossGround)) << offset.x() << "," << offset.y();
    EXPECT_FALSE(standsOut(cross.pixel(middle + QPoint(0, -d)), crossGround));

    // The page menu button shows only when the tabs no longer fit the strip.
    auto* pMenuButton = m_pFrame->findChild<QAbstractButton*>(QStringLiteral("detailBtn"));
    ASSERT_NE(pMenuButton, nullptr);
    for (int i = 0; i < 12 && !pMenuButton->isVisible(); ++i)
        click("addPageBtn");
    ASSERT_TRUE(pMenuButton->isVisible()) << pTabs->count() << " pages";
    for (QAbstractButton* pButton : {pAddButton, pMenuButton}) {
        EXPECT_FALSE(pButton->toolTip().isEmpty()) << pButton->objectName().toStdString();
        // A picture in the middle of the plain square.
        const QImage image = onScreen(pButton);
        const QRgb ground = image.pixel(1, 1);
        int iDrawn = 0;
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x)
                iDrawn += standsOut(image.pixel(x, y), ground);
        EXPECT_GT(iDrawn, 20) << pButton->objectName().toStdString();
    }
}

TEST_F(CProgramEditorFrameTest, ATextTypedIntoANewTextWindowAppearsInTheMaterialListAtOnce)
{
    ASSERT_TRUE(createProgram());
    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    pScene->createWindowOfType(QPointF(100, 100), ProgramWindowType::Document);
    CDocumentWindowItem* pItem = nullptr;
    for (QGraphicsItem* pGraphics : pScene->items())
        if (!pItem)
            pItem = dynamic_cast<CDocumentWindowItem*>(pGraphics);
    ASSERT_NE(pItem, nullptr);
    QTest::keyClicks(pItem->plainTextEdit(), QStringLiteral("Opening hours"));
    // The list reloads after the store's change: its rows are looked up afresh.
    const QTreeView* pTree = m_pFrame->materialList()->treeView();
    const auto materialRows = [pTree] { return pTree->model()->rowCount(pTree->model()->index(0, 0)); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return materialRows() == 1; }, vlmtest::kHangBoundMs));
    // Named by its first words once the editing ends (a click elsewhere on the page).
    pScene->finishEditingAndClearSelection();
    const auto firstName = [pTree] {
        const QAbstractItemModel* pModel = pTree->model();
        return pModel->index(0, 0, pModel->index(0, 0)).data().toString();
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return firstName() == QStringLiteral("Text: Opening hours"); }, vlmtest::kHangBoundMs))
        << firstName().toStdString();
}

TEST_F(CProgramEditorFrameTest, TheWindowListShowsEightWindowsWithoutScrolling)
{
    ASSERT_TRUE(createProgram());
    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    // Button windows: a page holds up to sixteen of them.
    for (int i = 0; i < 8; ++i)
        pScene->createWindowOfType(QPointF(10 + 200 * (i % 4), 10 + 400 * (i / 4)), ProgramWindowType::Button);
    auto* pList = m_pFrame->findChild<QListWidget*>(QStringLiteral("programWindowListWidget"));
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->count(), 8);
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        m_pFrame->resize(size);
        QApplication::processEvents();
        // Every row whole: none below the list's end or beyond its right
        // edge, and none cut by the window list's own bounds.
        const QRect viewport = pList->viewport()->rect();
        CWindowListWidget* pPanel = m_pFrame->programArea()->windowList();
        for (int iRow = 0; iRow < 8; ++iRow) {
            const QRect row = pList->visualItemRect(pList->item(iRow));
            EXPECT_TRUE(viewport.contains(row)) << size.width() << "x" << size.height() << " row " << iRow;
            const QRect shown(pList->viewport()->mapTo(pPanel, row.topLeft()), row.size());
            EXPECT_TRUE(pPanel->rect().contains(shown)) << size.width() << "x" << size.height() << " row " << iRow;
        }
        // The canvas keeps most of the height.
        QGraphicsView* pView = pScene->views().front();
        EXPECT_GT(pView->height(), size.height() / 3) << size.width();
    }
}

// Every caption of the page pane shows its whole text inside the pane's
// visible width, at both window sizes the operator uses.
TEST_F(CProgramEditorFrameTest, ThePagePaneShowsEveryCaptionWhole)
{
    ASSERT_TRUE(createProgram());
    auto* pPane = m_pFrame->findChild<QWidget*>(QStringLiteral("pagePropertyWidget"));
    ASSERT_TRUE(pPane && pPane->isVisible());
    auto* pScroll = pPane->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(pScroll, nullptr);
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        m_pFrame->resize(size);
        QApplication::processEvents();
        const QRect viewport = pScroll->viewport()->rect();
        int nCaptions = 0;
        for (QLabel* pLabel : pPane->findChildren<QLabel*>()) {
            if (!pLabel->isVisible() || pLabel->text().isEmpty())
                continue;
            ++nCaptions;
            SCOPED_TRACE(
                QStringLiteral("%1x%2 \"%3\"").arg(size.width()).arg(size.height()).arg(pLabel->text()).toStdString());
            const QRect text = pLabel->contentsRect();
            // On one line, or wrapped at its spaces: no word wider than the
            // label, as high as its lines need.
            const QStringList words =
                pLabel->wordWrap() ? pLabel->text().split(QLatin1Char(' ')) : QStringList{pLabel->text()};
            for (const QString& strWord : words)
                EXPECT_GE(text.width(), pLabel->fontMetrics().horizontalAdvance(strWord)) << qPrintable(strWord);
            if (pLabel->wordWrap()) {
                EXPECT_GE(pLabel->height(), pLabel->heightForWidth(pLabel->width()));
            }
            const QRect shown(pLabel->mapTo(pScroll->viewport(), QPoint(0, 0)), pLabel->size());
            EXPECT_GE(shown.left(), viewport.left());
            EXPECT_LE(shown.right(), viewport.right());
        }
        EXPECT_EQ(6, nCaptions); // the title and the captions of the play mode shown
        // To look at: VLM_SCREENSHOT_DIR=<folder> keeps the pane's picture.
        const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
        if (!strFolder.isEmpty()) {
            EXPECT_TRUE(pPane->grab().save(
                QStringLiteral("%1/PagePane_%2x%3.png").arg(strFolder).arg(size.width()).arg(size.height())));
        }
    }
}

TEST_F(CProgramEditorFrameTest, ARefusedPageNameTipStaysOnTheScreenBesideItsField)
{
    ASSERT_TRUE(createProgram());
    auto* pName = m_pFrame->findChild<QLineEdit*>(QStringLiteral("pageNameLineEdit"));
    ASSERT_TRUE(pName && pName->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The field ends at the screen's right edge (a second step when the
    // window frame the platform adds shifted the first).
    for (int i = 0; i < 3 && globalRect(pName).right() != screen.right(); ++i) {
        m_pFrame->move(m_pFrame->pos() + QPoint(screen.right() - globalRect(pName).right(), 0));
        QApplication::processEvents();
    }
    const QRect field = globalRect(pName);
    ASSERT_TRUE(screen.contains(field.topRight()));
    QApplication::setActiveWindow(m_pFrame.get());
    pName->setFocus();
    typePageName(QStringLiteral(" Lead"));
    QTest::keyClick(pName, Qt::Key_Return);
    QWidget* pTip = toolTipWindow();
    ASSERT_NE(pTip, nullptr) << Loomkit::CTestSeams::Instance()->toolTips().join('|').toStdString();
    const QRect tip = pTip->geometry();
    EXPECT_TRUE(screen.contains(tip)) << tip.x() << "," << tip.y() << " " << tip.width() << "x" << tip.height();
    EXPECT_FALSE(tip.intersects(field));
}

TEST_F(CProgramEditorFrameTest, APlayDurationTypedBelowItsLimitShowsTheLimitAndSaysSo)
{
    ASSERT_TRUE(createProgram());
    const int iPicture = addPictureMaterial(QStringLiteral("sky.png"), 32, 18);
    ASSERT_GT(iPicture, 0);
    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    pScene->createWindowWithMaterials(QPointF(10, 10), {{iPicture, ProgramWindowType::Picture, false, -1}});
    m_pFrame->programArea()->getCurrentPageDataContainer()->setSelectedWindows({0});
    auto* pPane = m_pFrame->findChild<CWindowPropertyWidget*>();
    ASSERT_NE(pPane, nullptr);
    auto* pBox = pPane->findChild<QSpinBox*>(QStringLiteral("playDurationSpinBox"));
    ASSERT_TRUE(pBox && pBox->isVisible());
    ASSERT_GT(pBox->minimum(), 1);
    const int iBelow = pBox->minimum() / 2;
    QApplication::setActiveWindow(m_pFrame.get());
    pBox->setFocus();
    pBox->setValue(pBox->minimum() + 7);
    pBox->selectAll();
    Loomkit::CTestSeams::Instance()->clear();
    QTest::keyClicks(pBox, QString::number(iBelow));
    QTest::keyClick(pBox, Qt::Key_Return);
    EXPECT_EQ(pBox->value(), pBox->minimum()) << "the limit, not the value before";
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList(pBox->toolTip()));
    EXPECT_TRUE(pBox->toolTip().contains(QString::number(pBox->minimum())));
    const auto pWindow = m_pFrame->programArea()->getCurrentPageDataContainer()->getWindowDataContainerById(1);
    ASSERT_TRUE(pWindow);
    EXPECT_EQ(pWindow->getPlayDuration(0).duration, pBox->minimum());
}

TEST_F(CProgramEditorFrameTest, ThePreviewShowsTheCanvasIconsOfLiveVideoAndPdfWindows)
{
    ASSERT_TRUE(createProgram());
    const QString strPdf = folder() + QStringLiteral("/manual.pdf");
    {
        QFile file(strPdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }
    const QList<int> ids = m_pFrame->materialList()->importFiles({strPdf});
    ASSERT_EQ(ids.size(), 1);
    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    pScene->createWindowWithMaterials(QPointF(0, 0), {{1, ProgramWindowType::LiveVideo, true, -1}});
    pScene->createWindowWithMaterials(QPointF(1000, 500), {{ids.front(), ProgramWindowType::Pdf, false, -1}});
    ASSERT_EQ(m_pFrame->programArea()->getCurrentPageDataContainer()->getWindowCount(), 2);

    Datacourt::ProgramModuleNameSpace::Program program;
    const QImage image = previewOfCurrentPage(*m_pFrame, program);
    ASSERT_FALSE(image.isNull());
    // Each window's half of the canvas holds more than the plain box, its
    // frame and the page's ground.
    for (const auto& half : {QRect(0, 0, image.width() / 2, image.height() / 2),
                             QRect(image.width() / 2, image.height() / 2, image.width() / 2, image.height() / 2)}) {
        QSet<QRgb> colours;
        for (int y = half.top(); y <= half.bottom(); ++y)
            for (int x = half.left(); x <= half.right(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << half.x();
    }
}

// A live-video window and a PDF window without thumbnail show their icon
// over the whole window in the preview, as the canvas does: the icon's
// ground reaches both sides of the window.
TEST_F(CProgramEditorFrameTest, ThePreviewDrawsTheIconOfALiveVideoOrPdfWindowOverTheWholeWindow)
{
    ASSERT_TRUE(createProgram());
    const QString strPdf = writeFile(QStringLiteral("manual.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    const QList<int> ids = m_pFrame->materialList()->importFiles({strPdf});
    ASSERT_EQ(ids.size(), 1);
    struct Case
    {
        MaterialDropInfo drop;
        QRgb ground; // of the kind's icon
    };
    const Case cases[] = {{{1, ProgramWindowType::LiveVideo, true, -1}, qRgb(0x2B, 0x30, 0x36)},
                          {{ids.front(), ProgramWindowType::Pdf, false, -1}, qRgb(0xF5, 0xF5, 0xF5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop.windowType);
        CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
        pScene->createWindowWithMaterials(QPointF(100, 100), {c.drop});
        Datacourt::ProgramModuleNameSpace::Program program;
        const QImage image = previewOfCurrentPage(*m_pFrame, program);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(program.PageList[0].WindowsList.size(), 1u);
        const auto& position = program.PageList[0].WindowsList[0].Position;
        // The window as the preview places it: stored units of 1920 on the
        // program's area, which keeps the program's 16:9 in the canvas.
        QRect area(QPoint(0, 0), QSize(1920, 1080).scaled(image.size(), Qt::KeepAspectRatio));
        area.moveCenter(image.rect().center());
        const auto scaledX = [&](int nValue) { return area.x() + nValue * area.width() / 1920; };
        const int nLeft = scaledX(position.positionX);
        const int nRight = scaledX(position.positionX + position.width);
        const int nMiddle = area.y() + (position.positionY + position.height / 2) * area.height() / 1920;
        for (const int x : {nLeft + 3, nRight - 4}) {
            const QRgb pixel = image.pixel(x, nMiddle);
            EXPECT_LT(qAbs(qRed(pixel) - qRed(c.ground)) + qAbs(qGreen(pixel) - qGreen(c.ground)) +
                          qAbs(qBlue(pixel) - qBlue(c.ground)),
                      8)
                << "x " << x << " of " << nLeft << ".." << nRight << ": " << std::hex << pixel;
        }
        m_pFrame->programArea()->getCurrentPageDataContainer()->deleteWindowByIndex(0);
    }
}

// A program whose materials a release would stop at says so when it is
// opened and when it is saved, naming each material as the release does.
TEST_F(CProgramEditorFrameTest, OpeningOrSavingAProgramNamesTheMaterialsItCannotRelease)
{
    ASSERT_TRUE(createProgram(QStringLiteral("Lobby")));
    const QList<int> ids = m_pFrame->materialList()->importFiles({writePng(QStringLiteral("sea.png"), 40, 30),
                                                                  writePng(QStringLiteral("sky.png"), 40, 30),
                                                                  writePng(QStringLiteral("sun.png"), 40, 30)});
    ASSERT_EQ(ids.size(), 3);
    CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
    for (int i = 0; i < ids.size(); ++i)
        pScene->createWindowWithMaterials(QPointF(20 + 400 * i, 20), {{ids[i], ProgramWindowType::Picture, false, -1}});
    Loomkit::CTestSeams::Instance()->clear();
    click("saveBtn");
    EXPECT_EQ(toasts().join('|').toStdString(), "Save program success.");
    const std::vector<int> programs = storedIds();
    ASSERT_EQ(programs.size(), 1u);

    // The file of one is removed, another leaves the material library.
    auto* pMaterials = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    std::weak_ptr<Datacourt::CProgramResourceInfo> sea;
    pMaterials->getResourceInfoByID(sea, ids[0]);
    ASSERT_TRUE(sea.lock());
    ASSERT_TRUE(QFile::remove(sea.lock()->getPorgramResourceFilePathQString()));
    ASSERT_TRUE(pMaterials->deleteMaterialByID(ids[1]));
    const QString strWarning =
        QStringLiteral("Some materials of this program cannot be released:\n"
                       "The file of material \"sea.png\" on page \"New Page_1\" of program \"Lobby\" cannot be found.\n"
                       "A material on page \"New Page_1\" of program \"Lobby\" is no longer in the material library.");

    Loomkit::CTestSeams::Instance()->clear();
    ASSERT_TRUE(m_pFrame->openProgram(programs.front()));
    EXPECT_EQ(toasts().join('|').toStdString(), strWarning.toStdString());
    Loomkit::CTestSeams::Instance()->clear();
    click("saveBtn");
    EXPECT_EQ(toasts().join('|').toStdString(), ("Save program success.|" + strWarning).toStdString());
}

} // namespace Canvasmith
