/*
 * Drives the content update page through its widgets against simulated terminals, then checks what
 * the operator is told and what the devices hold afterwards. A test registers devices from a short
 * text listing, enters the page with some of them, picks a folder, ticks rows and clicks buttons.
 * With one device, ticked rows first move into the device tree, and stay pending there until
 * Update sends them; with several devices, Update sends the ticked rows directly. Results are read
 * back from toasts, trees, log lines, the staging folder and the device listings. Order matters: a
 * dialog's answer is set before the click that raises the dialog, and a log capture is opened
 * before the click whose lines it checks.
 */
#include "ContentUpdateFixture.h"

using namespace TapsuiteTests;

namespace {

// The rows run one after another on the same page, so the order is part of the test: "Cancel" is
// checked from the state that "Add" left, and "Save" from the one "Edit" left. Moving a row
// changes what the rows after it start from.
TEST_F(ContentUpdate, ButtonsAndPanelFollowEachStep)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    addDevice("Lobby", "series 1 Winter\n");
    // Devices are registered but none has been entered, so no button name stands before the bar.
    EXPECT_EQ(state(), QStringLiteral(" | 0+"));
    const struct
    {
        const char* szStep;
        // The steps need the fixture's own enter() and click(), hence lambdas that capture this
        // instead of plain function pointers.
        std::function<void()> step;
        const char* szState;
    } steps[] = {
        {"entry, one device", [this] { enter({"Hall"}); }, "Add Edit Update | 0+"},
        {"Add", [this] { click("m_addPBtn"); }, "Cancel Save | 378+"},
        {"Cancel", [this] { click("m_cancelPBtn"); }, "Add Edit Update | 0+"},
        {"Edit", [this] { click("m_editPBtn"); }, "Cancel Save | 0+"},
        {"Save", [this] { click("m_finishPBtn"); }, "Add Edit Update | 0+"},
        {"entry, several devices",
         [this] {
             enter({"Hall", "Lobby"});
         },
         "Update | 378"},
    };
    for (const auto& s : steps) {
        s.step();
        // One expectation serves all the rows, so the step's name is streamed to tell which of
        // them failed. It does not stop the test, and the later steps still run.
        EXPECT_EQ(state(), QString::fromLatin1(s.szState)) << s.szStep;
    }
    // The table ends with two devices entered, so the title and the panel index are those of the
    // several-device page. A row added after it would change what is checked here.
    EXPECT_EQ(child<QLabel>("m_titleLabel")->text(), QStringLiteral("Multi Device Content Update"));
    EXPECT_EQ(child<QStackedWidget>("m_subStackFrame")->currentIndex(), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ContentUpdate, DeviceListTakesOffADeviceOnlyByItsMark)
{
    addDevice("A", "series 1 S\n");
    addDevice("B", "series 1 S\n");
    addDevice("C", "series 1 S\n");
    enter({"A", "B"});
    click("m_backPBtn");
    // Entering again with a third device must show the new choice alone: A, B, C, with neither the
    // old pair left in front nor C missing.
    enter({"A", "B", "C"});
    auto* pView = child<Loomkit::CTreeView>("m_treeViewForMultiDevice");
    QAbstractItemModel* pModel = pView->model();
    EXPECT_EQ(topRows(pModel), (QStringList{"A", "B", "C"}));

    // This point lies 8 pixels in from the row's top left corner, on the row but off its mark. The
    // count must stay 3, or a plain selection would take a device off.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pView->visualRect(pModel->index(1, 0)).topLeft() + QPoint(8, 8));
    EXPECT_EQ(topRows(pModel).size(), 3);
    clickMark(pView, pModel->index(1, 0));
    EXPECT_EQ(topRows(pModel), (QStringList{"A", "C"}));
    // The list shown and the ids the update works with are separate, so both are checked: without
    // B they hold A and C, in that order.
    EXPECT_EQ(m_frame.deviceIds(), (QVector<ID>{m_ids.at("A"), m_ids.at("C")}));

    // The single-device buttons do nothing here.
    const QString strBefore = state();
    // The handlers are called directly because this mode offers only Update, so there is no button
    // to click. Whatever state() reports must be the same before and after the five calls.
    m_frame.onAddPBtnClicked();
    m_frame.onEditPBtnClicked();
    m_frame.onFinishPBtnClicked();
    m_frame.onCancelPBtnClicked();
    m_frame.onAddToDevicePBtnClicked();
    EXPECT_EQ(state(), strBefore);
    EXPECT_TRUE(m_frame.pendingAdditions().empty());
    EXPECT_TRUE(toasts().isEmpty());

    // With every device taken off, ticked content has nowhere to go: the
    // operator is told so and no update is run.
    clickMark(pView, pModel->index(0, 0));
    // Row 0 again, not row 1: once A is gone, C has moved up. The index is fetched anew because
    // the removal invalidates the earlier one.
    clickMark(pView, pModel->index(0, 0));
    EXPECT_TRUE(m_frame.deviceIds().isEmpty());
    pick(makeContent({"Autumn/Leaf/title.png"}));
    // Something is ticked on purpose, so that the missing devices are the only reason left for the
    // refusal.
    tick(folderTree(), row(folderTree(), "Autumn"));
    KeelTest::CLogCapture log;
    // The last check looks for a line that must be absent. A capture that did not work would hold
    // no text and let that check pass without proving anything.
    ASSERT_TRUE(log.isValid());
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
    EXPECT_FALSE(log.text().contains(QStringLiteral("Hologram update to"))) << qPrintable(log.text());
}

TEST_F(ContentUpdate, NothingToUpdateRightAfterEnteringOneDevice)
{
    // The terminal is kept by reference so that the requests it received can be counted after the
    // click.
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 1 Vase\n");
    enter({"Hall"});
    EXPECT_EQ(child<QLabel>("m_deviceInformationLabel")->text(), QStringLiteral("Device [Hall] contains:"));
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
    // Entering the page costs one request. If Update had contacted the device although nothing was
    // pending, the count would be higher than 1.
    EXPECT_EQ(hall.receivedCount("xml"), 1u); // the content query only
    // The folder itself must be missing, not merely empty: the refusal comes before any staging is
    // prepared.
    EXPECT_FALSE(QFileInfo::exists(stagingFolder()));
}

TEST_F(ContentUpdate, EmptyOrUnreadDeviceShowsNoEarlierTree)
{
    addDevice("Full", "series 1 Spring\nproduct 1 Vase\n");
    addDevice("Empty", "");
    // A device with content goes first, so that there is a tree that could wrongly remain when the
    // empty one is entered.
    enter({"Full"});
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Spring"}));
    enter({"Empty"});
    EXPECT_EQ(child<QLabel>("m_deviceInformationLabel")->text(), QStringLiteral("Device [Empty] contains:"));
    EXPECT_TRUE(topRows(deviceTree()->treeView()->model()).isEmpty());
    // Entered once more to bring Spring back into the tree. Without it the tree would already be
    // empty, and the check after the unknown device would prove nothing.
    enter({"Full"});
    enter({"Gone"}); // an id the registry does not know
    EXPECT_TRUE(topRows(deviceTree()->treeView()->model()).isEmpty());
    // The whole list of toasts is compared, so this also shows that entering the empty device
    // raised none: having no content is not an error, an unknown id is.
    EXPECT_EQ(toasts(),
              (QStringList{QStringLiteral("Get Contents of Device failed. ") +
                           Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                                    Datacourt::ErrDeviceNotFound)}));
}

// A folder without the series/product layout is refused whole, also when
// only one of its series breaks it: no series folder, a series folder
// without a product folder (empty, or a picture in it), a product folder
// holding a folder. The box and the tree go back to the last folder taken.
TEST_F(ContentUpdate, RefusedFolderShowsTheLastAcceptedOneAgain)
{
    const struct
    {
        const char* szCase;
        QStringList files;
        const char* szEmptyFolder; // an empty folder made below it ("": the picked folder itself)
    } layouts[] = {
        {"no series folder", {}, ""},
        {"an empty series folder", {"Spring/Vase/v.png"}, "Empty"},
        {"a picture in a series folder", {"Spring/Vase/v.png", "Loose/l.png"}, nullptr},
        {"a picture one folder deeper", {"Spring/Vase/v.png", "Spring/Deep/sub/d.png"}, nullptr},
    };
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    const QString strGood = makeContent({"Autumn/Leaf/title.png"});
    click("m_addPBtn");
    pick(strGood);
    EXPECT_EQ(topRows(folderTree()->treeView()->model()), (QStringList{"Autumn"}));
    makeContent({"Late/New/title.png"}); // not seen until picked again
    auto* pBox = child<Loomkit::CPathComboBox>("m_fileSelectComboBox");
    // Numbers the folders bad-1 to bad-4, so that no layout is mixed with the files of the one
    // before it.
    int nRun = 0;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.szCase);
        const QString strBad = makeContent(layout.files, QStringLiteral("bad-") + QString::number(++nRun));
        if (layout.szEmptyFolder) {
            // For "" the path ends in a slash and names the picked folder itself. mkpath also
            // succeeds when the folder is already there, so the call suits both rows that use it.
            ASSERT_TRUE(QDir().mkpath(strBad + "/" + layout.szEmptyFolder));
        }
        EXPECT_EQ(pickNotices(strBad), (QStringList{"The select path is not logical!"}));
        // The tool tip is put right by a queued call. Without a turn of the event loop, the tool
        // tip check below would run before that call.
        QCoreApplication::processEvents(); // the queued tool-tip repair
        EXPECT_EQ(pBox->currentText(), strGood);
        EXPECT_EQ(pBox->toolTip(), strGood);
        // Late was written to disk after the good pick. A page that read the folder again on going
        // back would list Late beside Autumn, so this also shows that the accepted tree itself is
        // restored.
        EXPECT_EQ(topRows(folderTree()->treeView()->model()), (QStringList{"Autumn"}));
    }
}

TEST_F(ContentUpdate, ALongFolderPathKeepsItsStartAndLastFolderInTheNarrowBox)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    // The page as wide as a 1366 x 768 screen's: the box beside "Add To Device" is narrow.
    m_frame.resize(1366, 648);
    // The path is long in its middle and ends in the short name "content", so there is something
    // to cut out while both ends can stay readable.
    const QString strLong = folder() + QStringLiteral("/Hologram material of the spring season for every shop/content");
    ASSERT_TRUE(QDir().mkpath(strLong + QStringLiteral("/Autumn/Leaf")));
    QFile file(strLong + QStringLiteral("/Autumn/Leaf/title.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    click("m_addPBtn");
    pick(strLong);
    QCoreApplication::processEvents();
    auto* pBox = child<Loomkit::CPathComboBox>("m_fileSelectComboBox");
    // The checks below compare the shown text with this path, so the test stops here if the pick
    // was not taken.
    ASSERT_EQ(pBox->currentText(), strLong);
    EXPECT_EQ(pBox->toolTip(), strLong);
    // The box's text and its tool tip keep the full path; only what is drawn is shortened. The
    // checks below therefore use the shown text and not currentText().
    const QString strShown = pBox->ShownText();
    // U+2026 is the single ellipsis character; three separate dots would not pass.
    EXPECT_TRUE(strShown.contains(QChar(0x2026))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.startsWith(strLong.left(4))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.endsWith(QStringLiteral("/content"))) << qPrintable(strShown);
    // Measured in the box's own font: the shown text must leave at least 20 pixels of the box's
    // width free. In a box 300 pixels wide it may take up to 280.
    EXPECT_LE(pBox->fontMetrics().horizontalAdvance(strShown), pBox->width() - 20) << qPrintable(strShown);
    // A path that fits is shown whole.
    pBox->resize(pBox->fontMetrics().horizontalAdvance(strLong) + 80, pBox->height());
    EXPECT_EQ(pBox->ShownText(), strLong);
}

TEST_F(ContentUpdate, OneDeviceTakesAnAddedSeries)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    // Two series of one product each, so that they can be ticked and added in two separate
    // presses.
    pick(makeContent({"Autumn/Leaf/title.png", "Autumn/Leaf/turn.mp4", "Winter/Snow/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    EXPECT_EQ(row(folderTree(), "Autumn").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked))
        << "what was added is not ticked for the next press";
    // Only Winter is ticked for the second press. Autumn reaches the device only if the first
    // press is remembered.
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn"); // the presses of one phase add up
    click("m_finishPBtn");
    // Autumn and Winter make two. Save ends the phase but leaves the additions pending, for Update
    // to send.
    EXPECT_EQ(m_frame.pendingAdditions().size(), 2u);
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    click("m_updatePBtn");

    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    // One upload per series: two files on the storage server for the two zips named in the log
    // line below.
    EXPECT_EQ(storedFiles().size(), 2);
    EXPECT_TRUE(QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "a run every device took leaves no staging";
    // Only the update's own lines are kept, so other logging does not disturb the comparison.
    // Comparing whole lists also shows that the run wrote one such line, not one per series.
    const QStringList updates = log.text().split(QLatin1Char('\n')).filter(QStringLiteral("Hologram update to "));
    EXPECT_EQ(updates,
              (QStringList{"INFO Hologram update to Hall; zips: Autumn.zip, Winter.zip; outcome: Hall: "
                           "content updated."}))
        << qPrintable(log.text());
    const SeriesContentList content = deviceContent("Hall");
    // Spring, which the device already had, plus the two added. The test stops here on a wrong
    // size, so the lookups below do not run on a missing series.
    ASSERT_EQ(content.size(), 3u);
    // The number in each pair follows the kind of file. In the sets expected in these tests
    // title.png carries 0, other pictures carry 1 and a video carries 2.
    EXPECT_EQ(content.at("Autumn").products.at("Leaf").files,
              (std::set<ContentFile>{{0, "title.png"}, {2, "turn.mp4"}}));
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Autumn", "Spring", "Winter"}));
    // The device's registry record must be stamped as well; a time of 0 would mean the update left
    // no trace there.
    EXPECT_GT(holograms()->findDeviceByID(static_cast<int>(m_ids.at("Hall")))->getDeviceParam().llUpdateTime, 0);
    EXPECT_TRUE(m_frame.pendingAdditions().empty());

    // Delivered content is not prepared again.
    const size_t nRequests = hall.receivedCount("xml");
    click("m_updatePBtn");
    EXPECT_EQ(lastToast(), QStringLiteral("No Content to Update"));
    EXPECT_EQ(hall.receivedCount("xml"), nRequests);
}

TEST_F(ContentUpdate, WhatWasAddedComesFromItsFolderAfterAnotherIsPicked)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture a.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    // Both folders hold an Autumn/Leaf, and only the picture's name tells them apart. That name
    // later shows which folder the content was taken from.
    pick(makeContent({"Autumn/Leaf/first.png"}, QStringLiteral("one")));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/second.png", "Winter/Snow/title.png"}, QStringLiteral("two")));
    // Autumn of the second folder is left unticked, so second.png must not arrive even though its
    // series and product names match what is already pending.
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    const SeriesContentList content = deviceContent("Hall");
    ASSERT_EQ(content.count("Autumn"), 1u);
    // first.png proves that the addition kept its own source folder. Resolving it against the
    // folder picked last would have delivered second.png.
    EXPECT_EQ(content.at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{1, "first.png"}}));
    EXPECT_EQ(content.count("Winter"), 1u);
}

TEST_F(ContentUpdate, CancelReturnsTheTreeOfThePhaseStart)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/title.png", "Winter/Snow/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    tick(folderTree(), row(folderTree(), "Winter"));
    // Two presses in one phase, so that the Cancel below has to undo both. Going back a single
    // step would leave Autumn in the tree.
    click("m_addToDevicePBtn");
    // Shows that both series were in the tree before the Cancel; otherwise the check after it
    // could pass with nothing undone.
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Autumn", "Spring", "Winter"}));
    click("m_cancelPBtn");
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Spring"}));
    EXPECT_TRUE(m_frame.pendingAdditions().empty());
    // The tree alone does not show that the pending change is gone as well. An Update that still
    // had something to send would not give this toast.
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
}

TEST_F(ContentUpdate, MarkedProductIsRemovedFromTheDevice)
{
    // The device's own numbers 4, 7 and 9 are unlike the row positions: Bowl has number 9 but is
    // row 0 in the tree, which sorts by name. Mixing up the two would miss the product.
    addDevice("Hall", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 9 Bowl\npicture b.png\n");
    enter({"Hall"});
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Bowl"));
    click("m_finishPBtn");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    const SeriesContentList content = deviceContent("Hall");
    ASSERT_EQ(content.count("Spring"), 1u);
    EXPECT_EQ(content.at("Spring").products.count("Bowl"), 0u);
    // Vase shares the series with Bowl, so this shows that the removal took the one product and
    // not the whole series.
    EXPECT_EQ(content.at("Spring").products.count("Vase"), 1u);
    click("m_updatePBtn"); // what was removed is not removed again
    EXPECT_EQ(lastToast(), QStringLiteral("No Content to Update"));
}

TEST_F(ContentUpdate, SeveralDevicesTakeTheTickedContentEachWithItsLine)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    // The extra false makes Far the device whose download fails, while it stays registered and
    // readable.
    addDevice("Far", "series 1 Winter\n", false);
    // Four devices with three kinds of outcome: two take the content, one fails to download it,
    // and one is not in the registry at all and appears by its id, 999.
    enter({"Hall", "Lobby", "Far", "Gone"});
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    click("m_updatePBtn");

    ASSERT_EQ(toasts().size(), 1);
    // The outcomes share one toast with a line per device, in the order in which the devices were
    // entered. The indexed checks below rely on that order.
    const QStringList lines = toasts().front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    // Several lines stay until the operator closes them.
    Loomkit::CInformationDlg* pResult = shownNotice(toasts().front());
    // Checked with a stop because the pointer is used on the next line.
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->findChildren<QAbstractButton*>().size(), 1) << "its close button";
    // Far and Gone did not take it: the staging stays, named in the update's line.
    const QStringList staged = QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(staged.size(), 1);
    const QStringList updates = log.text().split(QLatin1Char('\n')).filter(QStringLiteral("Hologram update to "));
    ASSERT_EQ(updates.size(), 1) << qPrintable(log.text());
    // The line is logged as ERROR as soon as some devices fail, although two succeeded. In the run
    // where the single device took everything it is INFO.
    EXPECT_TRUE(updates.front().startsWith(QStringLiteral("ERROR Hologram update to Hall, Lobby, Far, 999; zips: "
                                                          "Autumn.zip; outcome: Hall: content updated. | ")))
        << qPrintable(updates.front());
    // The name of the run's folder is not known beforehand, so the expected ending is built from
    // the one folder found in the staging folder.
    EXPECT_TRUE(updates.front().endsWith(QStringLiteral("; staging kept in ") + stagingFolder() + QLatin1Char('/') +
                                         staged.front()))
        << qPrintable(updates.front());
    EXPECT_EQ(lines[0], QStringLiteral("Hall: content updated."));
    EXPECT_EQ(lines[1], QStringLiteral("Lobby: content updated."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Far: update failed. download failed"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3],
              QStringLiteral("999: ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                           Datacourt::ErrDeviceNotFound));
    EXPECT_EQ(deviceContent("Hall").count("Autumn"), 1u);
    EXPECT_EQ(deviceContent("Lobby").count("Autumn"), 1u);
    EXPECT_EQ(deviceContent("Far").count("Autumn"), 0u);
}

TEST_F(ContentUpdate, SeveralDevicesFindAPartlyChosenSeriesByItsName)
{
    // Each device numbers its series itself; Winter is number 1 on both.
    addDevice("Hall", "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
    addDevice("Lobby", "series 2 Spring\nseries 1 Winter\nproduct 1 Snow\npicture s.png\n");
    enter({"Hall", "Lobby"});
    // Autumn has two products and only Leaf is ticked below, which makes it a series chosen in
    // part. Neither device has an Autumn, so it has to be created on both.
    pick(makeContent({"Autumn/Leaf/title.png", "Autumn/Tree/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn", "Leaf"));
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated.\nLobby: content updated."}));
    for (const char* szDevice : {"Hall", "Lobby"}) {
        const SeriesContentList content = deviceContent(szDevice);
        ASSERT_EQ(content.count("Autumn"), 1u) << szDevice;
        // One product, not two: Tree was in the same folder but was not ticked.
        EXPECT_EQ(content.at("Autumn").products.size(), 1u) << szDevice;
        EXPECT_EQ(content.at("Autumn").products.count("Leaf"), 1u) << szDevice;
        // If the new series were addressed by number 1, Leaf would land in Winter, which has that
        // number on both devices, and this count would be 2.
        EXPECT_EQ(content.at("Winter").products.size(), 1u) << szDevice << ": Leaf is not Winter's";
    }
}

TEST_F(ContentUpdate, AnotherChoiceOfDevicesStartsWithNothingTicked)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/title.png"}));
    // Ticked but not added to the device, so nothing is pending when the page is left; only the
    // tick itself could be carried over.
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_backPBtn");
    enter({"Hall", "Lobby"});
    // The folder's tree is still there, but its tick must be gone. With several devices Update
    // sends ticked rows directly, so a leftover tick would reach Hall and Lobby without anyone
    // choosing it for them.
    EXPECT_EQ(row(folderTree(), "Autumn").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
}

TEST_F(ContentUpdate, StagingLivesInTheProgramsDataFolder)
{
    const QString strData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With an empty location the next comparison would be between two equal but useless paths,
    // "/releaseContent", and would pass.
    ASSERT_FALSE(strData.isEmpty());
    EXPECT_EQ(ContentUpdateFrame::defaultStagingFolder(), strData + QStringLiteral("/releaseContent"));
    EXPECT_FALSE(
        ContentUpdateFrame::defaultStagingFolder().startsWith(QString::fromStdString(Keel::FileUtil::GetCurExeDir())));
}

TEST_F(ContentUpdate, LinksInTheContentFolderAreNamedAndNeverReachTheDevice)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    const QString strContent = makeContent({"Autumn/Leaf/title.png"});
    const QString strPrivate = folder() + QStringLiteral("/private.png");
    {
        // The inner block closes the file before a link to it is made, so its bytes are written
        // out by then.
        QFile file(strPrivate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private bytes");
    }
    // Hidden sits one level below the link's target. If the link were followed, that name would
    // turn up among the unpacked files searched further down.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/outside/Hidden")));
    // Three cases: a link to a picture beside the content folder, a link to a system file under a
    // picture's name, and a link to a folder where a product folder would stand.
    const QStringList links = {strContent + "/Autumn/Leaf/secret.png", strContent + "/Autumn/Leaf/host.jpg",
                               strContent + "/Autumn/Away"};
    ASSERT_TRUE(QFile::link(strPrivate, links[0]));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), links[1]));
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/outside"), links[2]));

    click("m_addPBtn");
    pick(strContent);
    // One notice names all three links, so the operator is not shown a box for each of them.
    ASSERT_EQ(toasts().size(), 1);
    const QString strNotice = toasts().front();
    EXPECT_TRUE(strNotice.startsWith(QStringLiteral("Left out, a link or not a plain file or folder: ")))
        << strNotice.toStdString();
    for (const QString& strLink : links)
        EXPECT_TRUE(strNotice.contains(strLink)) << strLink.toStdString();
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");

    // The staging copy takes only what the tree showed: the links, named at the pick, are not met again.
    ASSERT_EQ(toasts().size(), 2);
    EXPECT_EQ(lastToast(), QStringLiteral("Hall: content updated."));
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{0, "title.png"}}));
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.count("Away"), 0u);
    // The folder the device unpacked into is searched all the way down as well, because a file
    // could have been sent without being listed in the device's content.
    QDirIterator unpacked(folder() + QStringLiteral("/device-Hall"), QDir::AllEntries | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
    while (unpacked.hasNext()) {
        const QString strName = QFileInfo(unpacked.next()).fileName();
        EXPECT_TRUE(strName != "secret.png" && strName != "host.jpg" && strName != "Hidden") << strName.toStdString();
    }

    // The upload the storage server keeps, its folder and the staging folder are the owner's alone.
    const auto mode = [](const QString& strPath) { return QFileInfo(strPath).permissions() & 0x7077; };
    const QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ASSERT_EQ(storedFiles().size(), 1);
    EXPECT_EQ(mode(storedFiles().front()), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(mode(QFileInfo(storedFiles().front()).absolutePath()), ownerFolder);
    // The run's own root was removed once the device took it (its mode: UpdatePreparation tests).
    EXPECT_EQ(mode(stagingFolder()), ownerFolder);
}

TEST_F(ContentUpdate, ACopyAddedBehindThePageGoesWithTheReplacedProduct)
{
    const struct
    {
        const char* szCase;
        termsim::HologramContentChange change;
    } cases[] = {
        {"a second Snow in the series",
         [](termsim::HologramContent& content) {
             // The second Snow is the copy that must go. Lamp arrives the same way but was not
             // chosen for replacement, so it must stay.
             content[0].vecProducts.push_back({2, "Snow", {"late.png"}, {}});
             content[0].vecProducts.push_back({3, "Lamp", {"l.png"}, {}});
         }},
        {"a second series Winter with Snow",
         [](termsim::HologramContent& content) {
             // The same copy and bystander, this time in another series of the same name, so
             // looking only in the first Winter would miss them.
             content.push_back({2, "Winter", {{1, "Snow", {"late.png"}, {}}, {2, "Lamp", {"l.png"}, {}}}});
         }},
    };
    const QString strFolder = makeContent({"Winter/Snow/new.png"});
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        // A fresh device per case, Hall1 and then Hall2, so that the second does not start from
        // what the first left behind.
        const std::string strDevice = "Hall" + std::to_string(++nDevice);
        addDevice(strDevice, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
        enter({strDevice});
        click("m_addPBtn");
        pick(strFolder);
        tick(folderTree(), row(folderTree(), "Winter", "Snow"));
        // Set before the press, because the question is raised and answered within that click.
        Loomkit::CTestSeams::Instance()->setNextAnswer(1); // replace Snow
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        // Applied after Save and before Update. The tree read on entering the page shows a single
        // Snow, so a removal planned from that tree alone would leave the new copy on the device.
        m_behind.at(strDevice)(c.change);
        click("m_updatePBtn");
        ASSERT_EQ(lastToast().toStdString(), strDevice + ": content updated.");
        // Counted per pair of series and product, so a surviving copy shows as 2. The content
        // looked up by name further down could not tell one Snow from two.
        const auto held = heldProducts(strDevice);
        EXPECT_EQ(held.at({"Winter", "Snow"}), 1);
        EXPECT_EQ(held.at({"Winter", "Lamp"}), 1) << "untouched, it stays";
        EXPECT_EQ(deviceContent(strDevice).at("Winter").products.at("Snow").files,
                  (std::set<ContentFile>{{1, "new.png"}}));
        click("m_backPBtn");
    }
}

// A picture cut short in a product folder: the pick names it with the
// reason, the tree leaves it out, and the update neither sends it nor a
// picture torn after the pick, and names that one with the device's line.
TEST_F(ContentUpdate, ATornPictureIsNamedAndNeverReachesTheDevice)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    // The last argument lists the pictures to be written torn; the other two are whole.
    const QString strContent = makeContent({"Autumn/Leaf/title.png", "Autumn/Leaf/side.jpg"}, QStringLiteral("content"),
                                           {"Autumn/Leaf/half.png"});
    click("m_addPBtn");
    pick(strContent);
    const QString strUnreadable = QStringLiteral("The picture cannot be read.");
    ASSERT_EQ(toasts(), (QStringList{"Left out, " + strContent + "/Autumn/Leaf/half.png: " + strUnreadable}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    EXPECT_EQ(deviceTree()->content().at("Autumn").products.at("Leaf").files,
              (std::set<ContentFile>{{0, "title.png"}, {1, "side.jpg"}}));
    // The true writes the picture torn. It passed the check at the pick and is already pending, so
    // only a second check at Update can catch it.
    ASSERT_TRUE(writeContentFile(strContent + "/Autumn/Leaf/side.jpg", true));
    click("m_updatePBtn");
    // The picture torn after the pick is named again; the one the pick left out is not staged at all.
    EXPECT_EQ(lastToast().split('\n'),
              (QStringList{"Left out, " + strContent + "/Autumn/Leaf/side.jpg: " + strUnreadable,
                           QStringLiteral("Hall: content updated.")}));
    // The device is still updated with what remains: one bad picture does not hold back the rest
    // of its product.
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{0, "title.png"}}));
}

// Back with content in the tree that the device does not hold yet asks
// first: No keeps the page and the change, which Update then sends; Yes
// drops it. Back with nothing pending, also after a Cancel, asks nothing.
TEST_F(ContentUpdate, BackAsksBeforeDroppingWhatIsNotUpdated)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    // Counts how often the page is really left. It has to be attached before the first Back.
    QSignalSpy back(&m_frame, &ContentUpdateFrame::signalBacktoDeviceSelectFrame);
    const QString strContent = makeContent({"Autumn/Leaf/title.png", "Winter/Snow/title.png"});
    enter({"Hall"});
    click("m_addPBtn");
    pick(strContent);
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    // Both an addition and a deletion are made and cancelled before the first Back, so neither
    // kind may leave anything pending.
    click("m_cancelPBtn");
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring"));
    click("m_cancelPBtn");
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());

    enter({"Hall"});
    // The second round builds on the first: answering No keeps the added Autumn, and the deletion
    // of Vase is then pending together with it.
    for (const char* szStep : {"add", "edit"}) {
        SCOPED_TRACE(szStep);
        if (std::string(szStep) == "add") {
            click("m_addPBtn");
            // The folder is not picked again: its tree outlives leaving the page, and only the
            // ticks are cleared.
            tick(folderTree(), row(folderTree(), "Autumn"));
            click("m_addToDevicePBtn");
        } else {
            click("m_editPBtn");
            clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Vase"));
        }
        click("m_finishPBtn");
        // The list of questions keeps growing through the test, so the count before the click is
        // noted: from 0 to 1 in the first round and from 1 to 2 in the second.
        const int nQuestions = Loomkit::CTestSeams::Instance()->questions().size();
        Loomkit::CTestSeams::Instance()->setNextAnswer(0);
        click("m_backPBtn");
        ASSERT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), nQuestions + 1);
        EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().back().contains(
            QStringLiteral("The content shown for Hall is not updated on the device. Go back and drop it?")));
        EXPECT_EQ(back.count(), 1) << "the page stays";
    }
    click("m_updatePBtn");
    ASSERT_EQ(lastToast(), QStringLiteral("Hall: content updated."));
    // Both changes arrived: Autumn was added and Vase removed. Spring stays as an empty series,
    // because its product was marked and not the series itself.
    EXPECT_EQ(text(namesOf(deviceContent("Hall"))), "Autumn{Leaf} Spring{} ");
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 2) << "nothing pending after the update";

    enter({"Hall"});
    click("m_addPBtn");
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 3);
    enter({"Hall"});
    // Entering again shows what the device holds; Winter would appear here only if the dropped
    // change had survived.
    EXPECT_EQ(deviceTree()->content().count("Winter"), 0u) << "dropped, as the operator said";
}

// Declining the "is exist" question keeps the declined item ticked in the
// folder panel; what was added is unticked.
TEST_F(ContentUpdate, DecliningAReplacementKeepsItsTick)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    // Spring and its Vase exist on the device, while Leaf, Bowl and Autumn are new to it. Only the
    // former can raise the question.
    pick(makeContent({"Spring/Vase/v.png", "Spring/Leaf/l.png", "Spring/Bowl/b.png", "Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Spring"));
    tick(folderTree(), row(folderTree(), "Autumn"));
    // Spring is ticked whole, so the question concerns the series. Declining it holds back Leaf
    // and Bowl as well, although the device has neither.
    Loomkit::CTestSeams::Instance()->setNextAnswer(0); // keep Spring
    click("m_addToDevicePBtn");
    // With the product left out, the row looked up is that of the series.
    const auto checked = [this](const char* szSeries, const char* szProduct = "") {
        return row(folderTree(), szSeries, szProduct).data(Qt::CheckStateRole).toInt();
    };
    EXPECT_EQ(checked("Spring"), int(Qt::Checked));
    EXPECT_EQ(checked("Spring", "Vase"), int(Qt::Checked));
    EXPECT_EQ(checked("Autumn"), int(Qt::Unchecked));
    // A product declined in a partly ticked series stays ticked, the added one does not.
    tick(folderTree(), row(folderTree(), "Spring")); // unticks it and its products
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    tick(folderTree(), row(folderTree(), "Spring", "Leaf"));
    Loomkit::CTestSeams::Instance()->setNextAnswer(0); // keep Vase
    click("m_addToDevicePBtn");
    EXPECT_EQ(checked("Spring", "Vase"), int(Qt::Checked));
    EXPECT_EQ(checked("Spring", "Leaf"), int(Qt::Unchecked));
    // Vase is ticked while Leaf and Bowl are not, so the series shows the state in between.
    EXPECT_EQ(checked("Spring"), int(Qt::PartiallyChecked));
    click("m_finishPBtn");
    // Autumn comes from the first press and Leaf from the second; Vase is the one the device
    // already had. Bowl is missing because it was not ticked in the second press.
    EXPECT_EQ(text(namesOf(deviceTree()->content())), "Autumn{Leaf} Spring{Leaf,Vase} ");
}

// Several devices chosen together, each listing the ticked product's name
// its own way (Hall twice in one series, Lobby in the second of two series
// of that name, Mall not at all): each then lists it once, with the
// folder's files, beside what it held, and shows so when opened alone.
TEST_F(ContentUpdate, SeveralDevicesEachHoldATickedProductOnceWhereverTheyListedIt)
{
    addDevice("Hall",
              "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n"
              "product 9 Bowl\npicture b.png\n");
    addDevice("Lobby",
              "series 1 Spring\nproduct 1 Bowl\npicture b.png\nseries 2 Spring\nproduct 3 Vase\npicture v.png\n");
    addDevice("Mall", "series 3 Winter\nproduct 1 Snow\npicture s.png\n");
    enter({"Hall", "Lobby", "Mall"});
    // Leaf stays unticked and makes Spring a series chosen in part. It must not appear in the
    // listings below.
    pick(makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"}));
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated.\nLobby: content updated.\nMall: content updated."}));
    // Of the two copies numbered 7 and 8 one entry is left, with the folder's file. Bowl was not
    // ticked and keeps its own picture.
    EXPECT_EQ(listing("Hall"), "Spring{Vase[new.png],Bowl[b.png]} ");
    // Vase moved into the first Spring beside Bowl. The second Spring held nothing else, so it is
    // gone instead of staying as an empty series.
    EXPECT_EQ(listing("Lobby"), "Spring{Bowl[b.png],Vase[new.png]} ");
    // Mall had no Spring, so the series is added after Winter and the rest is left as it was.
    EXPECT_EQ(listing("Mall"), "Winter{Snow[s.png]} Spring{Vase[new.png]} ");
    const struct
    {
        const char* szDevice;
        // The tree sorts by name and the listing does not: Hall lists Vase before Bowl, but its
        // tree shows Bowl first.
        const char* szTree;
    } shown[] = {{"Hall", "Spring{Bowl{b.png} Vase{new.png}}"},
                 {"Lobby", "Spring{Bowl{b.png} Vase{new.png}}"},
                 {"Mall", "Spring{Vase{new.png}} Winter{Snow{s.png}}"}};
    for (const auto& s : shown) {
        click("m_backPBtn");
        enter({s.szDevice});
        EXPECT_EQ(rowsOf(deviceTree()), s.szTree) << s.szDevice;
    }
}

// A name the device lists twice, replaced: the series of that name that the
// update empties goes too, so the device lists the name once; a series of
// that name still holding another product stays.
TEST_F(ContentUpdate, AReplacedNameListedTwiceIsListedOnce)
{
    const struct
    {
        const char* szDevice;
        const char* szAfter;
    } cases[] = {
        {"series 1 Winter\nproduct 1 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n",
         "Winter{Ice[i.png],Snow[new.png]} "},
        {"series 1 Winter\nproduct 1 Snow\npicture a.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n",
         "Winter{Snow[new.png]} "},
        {"series 1 Winter\nproduct 1 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n"
         "product 4 Lamp\npicture l.png\n",
         "Winter{Ice[i.png],Snow[new.png]} Winter{Lamp[l.png]} "},
    };
    // Frost beside Snow: Snow alone is a series chosen in part.
    const QString strFolder = makeContent({"Winter/Snow/new.png", "Winter/Frost/f.png"});
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szDevice);
        const std::string strDevice = "Hall" + std::to_string(++nDevice);
        addDevice(strDevice, c.szDevice);
        enter({strDevice});
        click("m_addPBtn");
        pick(strFolder);
        tick(folderTree(), row(folderTree(), "Winter", "Snow"));
        Loomkit::CTestSeams::Instance()->setNextAnswer(1); // replace Snow
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        click("m_updatePBtn");
        ASSERT_EQ(lastToast().toStdString(), strDevice + ": content updated.");
        // The listing shows two series of one name separately. Content looked up by name would
        // merge them and hide the difference between the first and the third case.
        EXPECT_EQ(listing(strDevice), c.szAfter);
        click("m_backPBtn");
    }
}

// A product the device lists several times shows each copy with its files;
// the delete marks of the copies (Edit) keep the one the operator wants,
// which the device then holds alone.
TEST_F(ContentUpdate, AProductListedTwiceShowsEachCopyAndTheOperatorKeepsOne)
{
    // Three copies of Vase spread over two series named Spring: two in number 4 and one in number
    // 5.
    addDevice("Hall",
              "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\nvideo c.mp4\n"
              "product 9 Bowl\npicture b.png\nseries 5 Spring\nproduct 2 Vase\npicture e.png\n");
    enter({"Hall"});
    // The copies are numbered across both series, so e.png from series 5 becomes the third of the
    // three.
    EXPECT_EQ(rowsOf(deviceTree()),
              "Spring{Bowl{b.png} Vase{Copy 1 of 3{a.png} Copy 2 of 3{c.png c.mp4} "
              "Copy 3 of 3{e.png}}}");
    click("m_editPBtn");
    QAbstractItemModel* pModel = deviceTree()->treeView()->model();
    // Row 2 below Vase is the third copy, the one with e.png.
    clickMark(deviceTree()->treeView(), pModel->index(2, 0, row(deviceTree(), "Spring", "Vase")));
    // The remaining copies are renumbered at once, so the total reads 2 and positions have to be
    // looked up again.
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{Copy 1 of 2{a.png} Copy 2 of 2{c.png c.mp4}}}");
    // Takes off a.png, which leaves the copy with c.png and c.mp4.
    clickMark(deviceTree()->treeView(), pModel->index(0, 0, row(deviceTree(), "Spring", "Vase")));
    click("m_finishPBtn");
    // With one copy left, the level of numbered copies disappears and the files stand directly
    // below Vase.
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{c.png c.mp4}}");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    // The second Spring held only the third copy, so it goes with it. Pictures and videos of a
    // product are separated by a bar in the listing.
    EXPECT_EQ(listing("Hall"), "Spring{Vase[c.png|c.mp4],Bowl[b.png]} ");
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{c.png c.mp4}}");
}

// A product whose every picture the check leaves out is no product: the
// pick names it and leaves it out of the folder's tree, and neither road
// adds it, also when its pictures are torn after the pick; the device keeps
// what it held under that name.
TEST_F(ContentUpdate, AProductWithNoPictureLeftIsNotAddedOnAnyRoad)
{
    const QString strUnusable =
        QStringLiteral("Product %1 of series %2 is left out: none of its pictures can be used.");
    // A standing answer instead of one for the next question, because the rounds take different
    // roads and need not ask equally often.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(1);
    int nFolder = 0;
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        // Keeps the devices of the two rounds apart: HallS and LobbyS, then HallM and LobbyM.
        const std::string strSuffix = bSeveral ? "M" : "S";
        const std::string strHall = "Hall" + strSuffix;
        addDevice(strHall, "series 4 Spring\nproduct 7 Vase\npicture a.png\n");
        addDevice("Lobby" + strSuffix, "series 1 Winter\n");
        const QString strContent =
            makeContent({"Spring/Leaf/l.png", "Spring/Lily/y.png", "Autumn/Bowl/b.png", "Autumn/Bowl/b.mp4"},
                        QStringLiteral("content%1").arg(++nFolder), {"Spring/Vase/torn.png", "Autumn/Cup/cut.jpg"});
        openForAdding(bSeveral ? std::vector<std::string>{strHall, "Lobby" + strSuffix}
                               : std::vector<std::string>{strHall});
        const QStringList picked = pickNotices(strContent);
        EXPECT_TRUE(picked.contains(strUnusable.arg("Vase", "Spring"))) << picked.join('|').toStdString();
        EXPECT_TRUE(picked.contains(strUnusable.arg("Cup", "Autumn"))) << picked.join('|').toStdString();
        // Vase and Cup are gone because their only picture is torn. Their series stay, since each
        // has another product that can be used.
        EXPECT_EQ(rowsOf(folderTree()), "Autumn{Bowl} Spring{Leaf Lily}");
        tick(folderTree(), row(folderTree(), "Autumn"));
        tick(folderTree(), row(folderTree(), "Spring", "Leaf"));
        // Only the page with one device has the step of adding to its tree; with several devices
        // the ticks alone decide what Update sends.
        if (!bSeveral) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
        }
        // Torn after the pick: the check at Update leaves Bowl out (its video alone is no product).
        ASSERT_TRUE(writeContentFile(strContent + "/Autumn/Bowl/b.png", true));
        click("m_updatePBtn");
        // Both roads report the product left out and the device's outcome in the same toast, so
        // the checks look for single lines and not for the whole text.
        const QStringList lines = lastToast().split('\n');
        EXPECT_TRUE(lines.contains(strUnusable.arg("Bowl", "Autumn"))) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromStdString(strHall + ": content updated.")))
            << lines.join('|').toStdString();
        // Vase keeps a.png because the torn product does not replace it. Leaf was added. Bowl was
        // Autumn's only product, so the series does not arrive either.
        EXPECT_EQ(listing(strHall), "Spring{Vase[a.png],Leaf[l.png]} ");
        click("m_backPBtn");
    }
}

TEST_F(ContentUpdate, StoppedStorageListenerFailsTheUpload)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    enter({"Hall", "Lobby"});
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    // The storage listener gone (its announcement withdrawn); the devices still answer their reads.
    Keel::CSingleton<Datacourt::ClientFileTransManager>::Instance()->clearStorageServer();
    click("m_updatePBtn");
    // Each chosen device gets its line, as for every other outcome.
    EXPECT_EQ(toasts(),
              (QStringList{"Hall: update failed. Upload Server Failed\nLobby: update failed. Upload Server "
                           "Failed"}));
    // Unlike a run that some devices did not take, which keeps its staging, a run whose upload
    // failed leaves none behind.
    EXPECT_TRUE(QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
