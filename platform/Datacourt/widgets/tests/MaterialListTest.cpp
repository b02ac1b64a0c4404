// The editor's material list: its three groups, the drag data of selected
// rows, the built-in window templates, page templates by orientation, the
// kinds' pictures, the import through the toolkit's file dialog (web pages
// included) and the reload when the store changes.
#include "ContentFolderTest.h"

#include <Datacourt/CMaterialStoreEvents.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHelpEvent>
#include <QPaintEngine>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <climits>

#include <sys/stat.h>

#include <WaitUntil.h>

using namespace Datacourt;

namespace {

// Gives each test a list over the store that ContentFolderTest prepares, with the toolkit's
// dialogs replaced by prepared answers. The static helpers read the list through its tree view's
// model, as a user would see it.
class MaterialListTest : public ContentFolderTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown. The seams are reached through a
        // shared instance, so they are cleared at both ends and no toast or prepared file name
        // passes from one test to the next.
        ContentFolderTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    }
    void TearDown() override
    {
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
        Loomkit::CTestSeams::Instance()->clear();
        ContentFolderTest::TearDown();
    }

    static QAbstractItemModel* model(const MultiMaterialWidget& list) { return list.treeView()->model(); }
    // The names of the rows under a group path (rows of rows).
    static QStringList names(const MultiMaterialWidget& list, std::initializer_list<int> path)
    {
        // Each number is a row under the item found so far: {2, 0} goes to the third group and
        // then to its first child. An empty path leaves the invalid index, whose children are the
        // groups themselves.
        QModelIndex parent;
        for (int nRow : path)
            parent = model(list)->index(nRow, 0, parent);
        QStringList listNames;
        for (int nRow = 0; nRow < model(list)->rowCount(parent); ++nRow)
            listNames << model(list)->index(nRow, 0, parent).data().toString();
        return listNames;
    }
    // Number of distinct colours of a row's picture: 1 for a plain ground.
    static int pictureColours(const QModelIndex& index)
    {
        // A row without a picture gives a null image and a count of 0, so a check for more than 2
        // colours fails for it as well.
        const QImage image = index.data(Qt::DecorationRole)
                                 .value<QIcon>()
                                 .pixmap(QSize(64, 36))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }
    static int addPageTemplate(const std::string& strName, int nDirection)
    {
        int nId = 0;
        ProgramModuleNameSpace::Page page;
        EXPECT_TRUE(Keel::CSingleton<MultiTemplateManager>::Instance()->addPageTemplate(page, nullptr, strName,
                                                                                        nDirection, &nId));
        return nId;
    }
};

} // namespace

TEST_F(MaterialListTest, ShowsMaterialsTemplatesAndChannelsAndDragsTheirRoles)
{
    const int nPicture =
        Keel::CSingleton<CProgramResourceManager>::Instance()->addStaticMaterial(writePng("sky.png", 32, 18), false);
    ASSERT_GT(nPicture, 0);
    MultiMaterialWidget list;
    // Watches the model for the whole test. In this mode it reports broken item model rules as
    // warnings, which do not fail the test by themselves.
    QAbstractItemModelTester tester(model(list), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Materials, templates and channels, in this order; the paths used below depend on it.
    ASSERT_EQ(model(list)->rowCount(), 3);
    EXPECT_EQ(names(list, {0}), QStringList("sky.png"));
    EXPECT_EQ(names(list, {2}).size(), 2);
    EXPECT_EQ(names(list, {2, 0}).size(), 128);
    EXPECT_EQ(names(list, {2, 1}).size(), 128);

    const QModelIndex picture = model(list)->index(0, 0, model(list)->index(0, 0));
    // Read from the inside out: the third group, its second child, and there the fifth row. Row 4
    // counted from 0 is channel 5, as expected below.
    const QModelIndex recorder = model(list)->index(4, 0, model(list)->index(1, 0, model(list)->index(2, 0)));
    // mimeData returns a new object that the caller has to delete.
    std::unique_ptr<QMimeData> pMimeData(model(list)->mimeData({picture, recorder}));
    ASSERT_TRUE(MultiMaterialWidget::isOwnDrag(pMimeData.get()));
    QDataStream stream(pMimeData->data(MultiMaterialWidget::dragFormat()));
    std::vector<QMap<int, QVariant>> rows;
    // Each dragged row is written as its row, its column and its map of roles. The status check
    // ends the test at a short or foreign entry instead of going on with empty roles.
    while (!stream.atEnd()) {
        int nRow = 0;
        int nColumn = 0;
        QMap<int, QVariant> roles;
        stream >> nRow >> nColumn >> roles;
        ASSERT_EQ(stream.status(), QDataStream::Ok);
        rows.push_back(roles);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(MaterialDragRole::DragKind).toInt(), MaterialDragKind::Material);
    EXPECT_EQ(rows[0].value(MaterialDragRole::MaterialId).toInt(), nPicture);
    EXPECT_EQ(rows[0].value(MaterialDragRole::MaterialType).toInt(), MaterialType::Picture);
    EXPECT_EQ(rows[1].value(MaterialDragRole::DragKind).toInt(), MaterialDragKind::Channel);
    EXPECT_EQ(rows[1].value(MaterialDragRole::Channel).toInt(), 5);
    EXPECT_EQ(rows[1].value(MaterialDragRole::MaterialType).toInt(), MaterialType::NvrChannel);
    // The heading of a group must not be draggable, unlike the rows below it.
    EXPECT_FALSE(model(list)->flags(model(list)->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(MaterialListTest, ListsThePageTemplatesOfTheOrientationAndFiltersByKind)
{
    addPageTemplate("wide", 0);
    addPageTemplate("tall", 1);
    MultiMaterialWidget list;
    // A new list starts with landscape templates, so only the one added with direction 0 appears.
    EXPECT_EQ(names(list, {1, 1}), QStringList("wide"));
    list.setTemplateHorizon(false);
    EXPECT_EQ(names(list, {1, 1}), QStringList("tall"));
    const QModelIndex tall = model(list)->index(0, 0, model(list)->index(1, 0, model(list)->index(1, 0)));
    EXPECT_EQ(tall.data(MaterialDragRole::TemplatePortrait).toInt(), 1);
    EXPECT_EQ(tall.data(MaterialDragRole::DragKind).toInt(), MaterialDragKind::PageTemplate);

    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    ASSERT_GT(pStore->addStaticMaterial(writePng("a.png", 8, 8), false), 0);
    ASSERT_GT(pStore->addStaticMaterial(writeWav("b.wav", 200), false), 0);
    // clearContent reads the store again at once, so the test need not wait for the list to hear
    // of the two new files.
    list.clearContent();
    EXPECT_EQ(names(list, {0}), QStringList({"a.png", "b.wav"}));
    // The entry is looked up by its data, the material type, so the test does not depend on the
    // order or wording of the filter's entries.
    list.kindFilter()->setCurrentIndex(list.kindFilter()->findData(MaterialType::Audio));
    EXPECT_EQ(names(list, {0}), QStringList("b.wav"));
}

TEST_F(MaterialListTest, ImportButtonAddsTheChosenFilesAndToastsRefusals)
{
    MultiMaterialWidget list;
    const QString strGood = writePng("new.png", 16, 9);
    const QString strBad = writeFile("notes.xyz", "not a material");
    // Several chosen files are given as one string with a line break between them.
    Loomkit::CTestSeams::Instance()->setNextFileName(strGood + "\n" + strBad);
    QTest::mouseClick(list.importButton(), Qt::LeftButton);
    // The refused file does not hold up the good one: one row is added, and a single toast tells
    // of the other.
    EXPECT_EQ(names(list, {0}), QStringList("new.png"));
    const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.front().startsWith("Add material notes.xyz failed.")) << toasts.front().toStdString();

    Loomkit::CTestSeams::Instance()->setNextFileName(QString());
    QTest::mouseClick(list.importButton(), Qt::LeftButton);
    EXPECT_EQ(names(list, {0}), QStringList("new.png"));
}

TEST_F(MaterialListTest, AFreshStoreOffersAClockAndACountdownWindowTemplate)
{
    auto* pTemplates = Keel::CSingleton<MultiTemplateManager>::Instance();
    // Builds a new list at each call, so both rounds show what the store holds at that moment.
    const auto check = [&](const char* szWhen) {
        SCOPED_TRACE(szWhen);
        MultiMaterialWidget list;
        // A failed ASSERT leaves only this lambda, not the test, so the later steps still run; the
        // trace above tells which round a message belongs to.
        ASSERT_EQ(names(list, {1, 0}), QStringList({"Clock", "Countdown"}));
        const QModelIndex group = model(list)->index(0, 0, model(list)->index(1, 0));
        const int expected[] = {ProgramWindowType::Clock, ProgramWindowType::Countdown};
        for (int nRow = 0; nRow < 2; ++nRow) {
            const QModelIndex row = model(list)->index(nRow, 0, group);
            EXPECT_EQ(row.data(MaterialDragRole::DragKind).toInt(), MaterialDragKind::WindowTemplate);
            EXPECT_EQ(row.data(MaterialDragRole::WindowType).toInt(), expected[nRow]);
            EXPECT_TRUE(model(list)->flags(row).testFlag(Qt::ItemIsDragEnabled));
            EXPECT_GT(pictureColours(row), 2) << "the kind's picture, not a plain ground";
            Template record;
            ASSERT_TRUE(pTemplates->getTemplateInfoByID(record, row.data(MaterialDragRole::TemplateId).toInt(),
                                                        TemplateResourceType::WindowTemplate));
            EXPECT_EQ(record.windowType, expected[nRow]);
        }
    };
    check("new installation");
    // Starting the store again adds nothing.
    ASSERT_TRUE(pTemplates->unInitManager());
    // If a start did not notice the templates already stored, the next check would find four rows
    // instead of two.
    ASSERT_TRUE(pTemplates->initManager());
    check("second start");
    // Asks the store itself, in case the list left something out.
    EXPECT_EQ(pTemplates->getAllTemplates(TemplateResourceType::WindowTemplate).size(), 2u);
}

TEST_F(MaterialListTest, WebPagesImportAsWebMaterialsAndFileKindsShowTheirPictures)
{
    // A folder of its own, so that it can be removed at the end without touching the files beside
    // it.
    QDir operatorFolder(QDir(folder()).filePath("operator"));
    ASSERT_TRUE(operatorFolder.mkpath("."));
    QStringList listPaths;
    // All five files get the same bytes, so the kinds expected below can come only from the
    // suffixes.
    for (const char* szName : {"page.html", "old.htm", "notes.txt", "manual.pdf", "player.apk"})
        listPaths << writeFile(QString("operator/") + szName, "<html><body>x</body></html>");
    listPaths << writeWav("operator/bell.wav", 200);
    MultiMaterialWidget list;
    Loomkit::CTestSeams::Instance()->setNextFileName(listPaths.join('\n'));
    QTest::mouseClick(list.importButton(), Qt::LeftButton);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty())
        << Loomkit::CTestSeams::Instance()->toasts().join('|').toStdString();
    // The rows keep the order in which the files were chosen, which lets the kinds below be
    // matched by row.
    ASSERT_EQ(names(list, {0}),
              QStringList({"page.html", "old.htm", "notes.txt", "manual.pdf", "player.apk", "bell.wav"}));
    const int kinds[] = {MaterialType::Web, MaterialType::Web, MaterialType::Document,
                         MaterialType::Pdf, MaterialType::App, MaterialType::Audio};
    for (int nRow = 0; nRow < 6; ++nRow) {
        const QModelIndex row = model(list)->index(nRow, 0, model(list)->index(0, 0));
        EXPECT_EQ(row.data(MaterialDragRole::MaterialType).toInt(), kinds[nRow]) << nRow;
        EXPECT_GT(pictureColours(row), 2) << nRow << ": the kind's picture, not a plain ground";
    }
    EXPECT_EQ(ProgramWindowType::materialType2WindowType(MaterialType::Web), ProgramWindowType::Web);
    list.kindFilter()->setCurrentIndex(list.kindFilter()->findData(MaterialType::Web));
    EXPECT_EQ(names(list, {0}), QStringList({"page.html", "old.htm"}));

    // The next dialog opens where the operator was; without that folder, at home.
    EXPECT_EQ(MultiMaterialWidget::importFolder(), operatorFolder.absolutePath());
    ASSERT_TRUE(operatorFolder.removeRecursively());
    EXPECT_EQ(MultiMaterialWidget::importFolder(), QDir::homePath());
}

TEST_F(MaterialListTest, ReloadsWhenTheStoreGetsOrLosesAMaterial)
{
    MultiMaterialWidget list;
    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    const int nText = pStore->addTextMaterial("Hello");
    ASSERT_GT(nText, 0);
    // The test does nothing to refresh the list here. It turns the event loop until the list has
    // reloaded by itself, and gives up after kHangBoundMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(list, {0}) == QStringList("Text: Hello"); }, vlmtest::kHangBoundMs));
    ASSERT_TRUE(pStore->deleteMaterialByID(nText));
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(list, {0}).isEmpty(); }, vlmtest::kHangBoundMs));
}

// Every text typed into a window is stored as "text.txt" (the name its file
// keeps in releases and on the terminals); the list names each by its first
// words, follows a rewritten text, and names an imported "text.txt" by its
// file. A text file rewritten behind the client (line breaks, control and
// direction characters, a long word, bytes that are no UTF-8, a huge file)
// still gives one short line of the text's own letters; a file gone or a
// pipe in its place leaves the stored name.
TEST_F(MaterialListTest, TypedTextsAreNamedByTheirFirstWords)
{
    MultiMaterialWidget list;
    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    const int nHours = pStore->addTextMaterial(QStringLiteral("Opening hours 9 to 17 every weekday"));
    const int nMenu = pStore->addTextMaterial(QStringLiteral("Menu"));
    // Blanks at both ends go, and the line break and tab inside each come out as a single space.
    const int nLift = pStore->addTextMaterial(QStringLiteral("  Lift\nout of\torder  "));
    // A name takes up to 28 characters of the text: "Opening hours 9 to 17 every" has 27, and "
    // weekday" would make it 35, so the cut falls before that word.
    const QStringList typedNames = {QStringLiteral("Text: Opening hours 9 to 17 every\u2026"),
                                    QStringLiteral("Text: Menu"), QStringLiteral("Text: Lift out of order")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(list, {0}) == typedNames; }, vlmtest::kHangBoundMs))
        << names(list, {0}).join('|').toStdString();
    for (const int nId : {nHours, nMenu, nLift}) {
        ProgramModuleNameSpace::MaterialRecord record;
        ASSERT_TRUE(pStore->getMaterialInfoByID(record, nId));
        EXPECT_EQ(record.materialName, "text.txt") << "the stored name stays";
    }
    // The rewritten text keeps its row, hence value(1) below. While the list has fewer rows, value
    // gives an empty string instead of going out of range, so the wait can simply try again.
    ASSERT_TRUE(pStore->modifyTextMaterial(unsigned(nMenu), QStringLiteral("Lunch menu")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(list, {0}).value(1) == QStringLiteral("Text: Lunch menu"); },
                                vlmtest::kHangBoundMs))
        << names(list, {0}).join('|').toStdString();
    const int nImported = pStore->addStaticMaterial(writeFile(QStringLiteral("text.txt"), "Imported words"), false);
    ASSERT_GT(nImported, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(list, {0}).size() == 4; }, vlmtest::kHangBoundMs));
    EXPECT_EQ(names(list, {0}).value(3), QStringLiteral("text (1).txt")) << "an imported file keeps its name";

    // What the case is about, the bytes put into the stored file, and the name the list has to
    // show for them.
    struct SFile
    {
        const char* szWhat;
        QByteArray bytes;
        QString strShown;
    };
    const QByteArray longWord(3000, 'w');
    // One short word and then 8 MiB without a blank. The long part does not fit, so the name ends
    // after the first word.
    QByteArray huge = "Huge ";
    huge += QByteArray(8 * 1024 * 1024, 'h');
    // Control characters act as blanks and runs of blanks shrink to one: the escape before [31m
    // becomes a space, while the visible rest stays. A single word that is too long has no blank
    // to cut at and is cut after 28 characters. The emoji takes two QChars in a QString, and both
    // have to stay together.
    const SFile files[] = {
        {"empty", QByteArray(), QStringLiteral("Text: (empty)")},
        {"only blanks and line breaks", " \r\n\t \n", QStringLiteral("Text: (empty)")},
        {"control characters", "Bell\x07 and\x1b[31m escape", QStringLiteral("Text: Bell and [31m escape")},
        {"direction overrides", "Exit\xe2\x80\xae\xe2\x80\x8b here", QStringLiteral("Text: Exit here")},
        {"bytes that are no UTF-8", "Caf\xe9 \xff\xfe open", QStringLiteral("Text: Caf open")},
        {"one long word", longWord, QStringLiteral("Text: ") + QString(28, 'w') + QChar(0x2026)},
        {"letters beyond the first plane", "Party \xf0\x9f\x8e\x89 tonight",
         QStringLiteral("Text: Party \U0001F389 tonight")},
        {"a huge file", huge, QStringLiteral("Text: Huge") + QChar(0x2026)},
    };
    std::weak_ptr<CProgramResourceInfo> weakLift;
    pStore->getResourceInfoByID(weakLift, nLift);
    // The store gives out a weak pointer only; this one keeps the entry alive while its path is
    // used below.
    const auto pLift = weakLift.lock();
    ASSERT_TRUE(pLift);
    for (const SFile& file : files) {
        // The file is rewritten in place without going through the store, so clearContent is
        // called below to have it read again.
        QFile stored(pLift->getPorgramResourceFilePathQString());
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.szWhat;
        ASSERT_EQ(stored.write(file.bytes), file.bytes.size()) << file.szWhat;
        stored.close();
        list.clearContent();
        // Row 2 is the lift text, the third one added, whose file was just rewritten.
        EXPECT_EQ(names(list, {0}).value(2).toStdString(), file.strShown.toStdString()) << file.szWhat;
    }
    // Its file gone, or a pipe that never answers in its place: the stored name.
    const QByteArray path = QFile::encodeName(pLift->getPorgramResourceFilePathQString());
    ASSERT_TRUE(QFile::remove(QString::fromLocal8Bit(path)));
    list.clearContent();
    EXPECT_EQ(names(list, {0}).value(2), QStringLiteral("text.txt")) << "the file gone";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A list
    // that simply opened the path would hang in clearContent, so it has to see that this is no
    // regular file.
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    list.clearContent();
    EXPECT_EQ(names(list, {0}).value(2), QStringLiteral("text.txt")) << "a pipe in its place";
}

namespace {

// A paint device that keeps the texts drawn on it, as they were drawn, and
// where (the baseline's start on the device).
class CTextRecorder : public QPaintDevice
{
public:
    explicit CTextRecorder(const QSize& size) : m_size(size) { }
    // The call is const but has to hand out an engine that can be drawn with, which is why
    // m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<QPair<QPointF, QString>>& texts() const { return m_engine.m_texts; }

protected:
    // Qt asks here for the size and resolution of the device. The answers describe a screen with
    // 96 dots per inch: a width of 960 pixels gives 254 mm, which is 10 inches.
    int metric(PaintDeviceMetric eMetric) const override
    {
        switch (eMetric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this value as the pixel ratio times a fixed factor, so a ratio of 1 is the
        // factor itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class CEngine : public QPaintEngine
    {
    public:
        // Claiming all features keeps QPainter from emulating those an engine lacks, which could
        // change the drawing before it gets here.
        CEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Text positions arrive in the painter's current coordinates, so the transform is kept for
        // drawTextItem. The flag tells when the state carries a new one.
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        // Pictures and paths are accepted and dropped, since only the texts matter.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPath(const QPainterPath&) override { }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            m_texts.append({m_transform.map(at), item.text()});
        }
        Type type() const override { return QPaintEngine::User; }
        QTransform m_transform;
        QList<QPair<QPointF, QString>> m_texts;
    };
    mutable CEngine m_engine;
    QSize m_size;
};

// The text the list's view paints in a row (its viewport rectangle).
QString paintedTextIn(const MultiMaterialWidget& list, const QRect& row)
{
    QWidget* pViewport = list.treeView()->viewport();
    CTextRecorder recorder(pViewport->size());
    // Paints the viewport into the recorder at once, without waiting for a paint event.
    pViewport->render(&recorder);
    QString strText;
    for (const auto& text : recorder.texts()) {
        // A text belongs to the row its baseline lies in. A row may be drawn in several pieces,
        // which are joined in the order they were painted.
        if (text.first.y() >= row.top() && text.first.y() <= row.bottom())
            strText += text.second;
    }
    return strText;
}

} // namespace

// A typed text whose name does not fit the list's column is cut after a
// whole word, with an ellipsis, at every width from the narrowest column
// to one where it fits whole; its whole name is its tool tip. A file's name
// keeps the view's own cut in the middle, which keeps its suffix.
TEST_F(MaterialListTest, ATypedTextsNameIsCutBetweenWords)
{
    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    ASSERT_GT(pStore->addTextMaterial(QStringLiteral("Opening hours nine to five every weekday")), 0);
    ASSERT_GT(
        pStore->addStaticMaterial(writeFile(QStringLiteral("quarterly-results-presentation-final.txt"), "x"), false),
        0);
    MultiMaterialWidget list;
    list.show();
    // The column widths and row rectangles measured below need a list that is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QModelIndex materials = model(list)->index(0, 0);
    const QModelIndex typed = model(list)->index(0, 0, materials);
    const QModelIndex file = model(list)->index(1, 0, materials);
    ASSERT_EQ(file.data().toString(), QStringLiteral("quarterly-results-presentation-final.txt"));
    const QString strName = typed.data().toString();
    // The list has already shortened this name: "Opening hours nine to five" has 26 characters,
    // and " every" would make it 32, over the limit of 28. The view may cut it once more when the
    // column is narrow.
    ASSERT_EQ(strName, QStringLiteral("Text: Opening hours nine to five\u2026"));
    QString strWords = strName;
    // Takes off the ellipsis, so that words holds whole words only and a cut text can be compared
    // with its beginning.
    strWords.chop(1);
    const QStringList words = strWords.split(QLatin1Char(' '));

    // The help event a resting pointer sends shows the whole name.
    const QRect rowRect = list.treeView()->visualRect(typed);
    QHelpEvent help(QEvent::ToolTip, rowRect.center(), list.treeView()->viewport()->mapToGlobal(rowRect.center()));
    // sendEvent delivers the event before it returns, so the tool tip can be read on the next
    // line.
    QApplication::sendEvent(list.treeView()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), strName);
    QToolTip::hideText();

    bool bCutSeen = false;
    bool bWholeSeen = false;
    // From 160 to 560 in steps of 4 pixels gives 101 widths, so the column's edge falls at many
    // places within and between the words.
    for (int nWidth = 160; nWidth <= 560; nWidth += 4) {
        SCOPED_TRACE(nWidth);
        list.resize(nWidth, 400);
        // Lets the resize reach the view and its column before they are measured.
        QApplication::processEvents();
        const int nColumn = list.treeView()->visualRect(typed).width();
        const QString strTyped = paintedTextIn(list, list.treeView()->visualRect(typed));
        const QString strFile = paintedTextIn(list, list.treeView()->visualRect(file));
        ASSERT_FALSE(strTyped.isEmpty());
        EXPECT_LE(list.treeView()->fontMetrics().horizontalAdvance(strTyped), nColumn);
        if (strTyped == strName) {
            bWholeSeen = true;
        } else {
            // Whole words of the name, then the ellipsis.
            bCutSeen = true;
            ASSERT_TRUE(strTyped.endsWith(QChar(0x2026))) << strTyped.toStdString();
            // Without its ellipsis a text such as "Text: Opening" has to equal the first two words
            // of the name. One cut inside a word, such as "Text: Open", would not match.
            const QStringList kept = strTyped.chopped(1).split(QLatin1Char(' '));
            EXPECT_EQ(kept.join(' ').toStdString(), words.mid(0, kept.size()).join(' ').toStdString())
                << strTyped.toStdString();
        }
        // The file's name is cut in its middle, if at all: its suffix stays.
        ASSERT_FALSE(strFile.isEmpty());
        EXPECT_TRUE(strFile.endsWith(QStringLiteral(".txt"))) << strFile.toStdString();
    }
    // Guards the loop: if every width gave the same outcome, either the cut or the uncut case
    // would have gone untested without notice.
    EXPECT_TRUE(bCutSeen);
    EXPECT_TRUE(bWholeSeen);
}
