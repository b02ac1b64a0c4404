// The current program context: null until a context registers, null again
// once it is gone; and the editor's program-folder fixture.
#include "CTestProgramContext.h"
#include "EditorFolderTest.h"

#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MaterialType.h>

#include <Keel/CSingleton.h>

#include <gtest/gtest.h>

using namespace Canvasmith;

namespace {

// Construction registers the context and destruction unregisters it, so the inner braces decide
// how long it is current. The first check also needs every earlier test in the process to have
// left no context behind.
TEST(CurrentProgramContextTest, NullUntilRegisteredAndAgainOnceDestroyed)
{
    EXPECT_EQ(currentProgramContext(), nullptr);
    {
        CTestProgramContext context;
        EXPECT_EQ(currentProgramContext(), &context);
        // Readers get what the test set.
        context.setItemMargin(QSizeF(16.0, 16.0));
        context.setSnapDistance(20.0);
        context.setAutoAdsorption(true);
        EXPECT_EQ(currentProgramContext()->getItemMargin(), QSizeF(16.0, 16.0));
        EXPECT_EQ(currentProgramContext()->getSnapDistance(), 20.0);
        EXPECT_TRUE(currentProgramContext()->isAutoAdsorption());
    }
    EXPECT_EQ(currentProgramContext(), nullptr);
}

TEST(CurrentProgramContextTest, StandInStartsLikeAnAreaWithoutProgram)
{
    CTestProgramContext context;
    EXPECT_TRUE(context.getCoordinateTransformation().expired());
    EXPECT_TRUE(context.getWinSizeList().empty());
    EXPECT_EQ(context.getMaxWinNum(), 0);
    EXPECT_EQ(context.getItemMargin(), QSizeF(8.0, 8.0));
    EXPECT_EQ(context.getSnapDistance(), 10.0);
    EXPECT_FALSE(context.isAutoAdsorption());
    EXPECT_FALSE(context.getCurrentPageDataContainer());
    std::vector<std::shared_ptr<CPageDataContainer>> pages;
    context.getOtherPageDataContainers(pages);
    EXPECT_TRUE(pages.empty());

    // A program type that is not accepted gives false. The next call is an ASSERT because the
    // checks after it read what a successful setProgram leaves behind.
    EXPECT_FALSE(context.setProgram("slideshow", 1920, 1080));
    ASSERT_TRUE(context.setProgram("touch", 1080, 1920));
    const auto pTransformation = context.getCoordinateTransformation().lock();
    ASSERT_TRUE(pTransformation);
    EXPECT_EQ(pTransformation->getTransformationParam().programWidth, 1080);
    // For this 1080 x 1920 program the uniform width is 1920, the longer side, and not the
    // program's own width.
    EXPECT_EQ(pTransformation->getTransformationParam().uniformWidth, 1920);
    EXPECT_TRUE(context.getProgramCap().isSupportTouch);
}

TEST(CurrentProgramContextTest, OnlyTheCurrentContextUnregistersAndNullIsRefused)
{
    CTestProgramContext first;
    {
        // The newer context takes over while the older one is still alive.
        CTestProgramContext second;
        EXPECT_EQ(currentProgramContext(), &second);
        // Unregistering compares the pointer with the current one: first was replaced, so the call
        // changes nothing.
        unregisterCurrentProgramContext(&first);
        EXPECT_EQ(currentProgramContext(), &second);
        registerCurrentProgramContext(nullptr);
        EXPECT_EQ(currentProgramContext(), &second);
    }
    // Contexts are not stacked. When second goes, the result is null, although first still exists.
    EXPECT_EQ(currentProgramContext(), nullptr);
}

class EditorFolderFixtureTest : public EditorFolderTest
{ };

TEST_F(EditorFolderFixtureTest, StoresRunInTheTestsFolderWithGeneratedMedia)
{
    EXPECT_EQ(currentProgramContext(), &m_context);
    const int nPicture = addPictureMaterial(QStringLiteral("sign.png"), 64, 32);
    const int nVideo = addVideoMaterial(QStringLiteral("clip.avi"), 20);
    const int nAudio = addAudioMaterial(QStringLiteral("chime.wav"), 500);
    // The expected types are cast to int to compare with the plain number the resource info gives.
    for (const auto& material : {std::make_pair(nPicture, int(Datacourt::MaterialType::Picture)),
                                 std::make_pair(nVideo, int(Datacourt::MaterialType::Video)),
                                 std::make_pair(nAudio, int(Datacourt::MaterialType::Audio))}) {
        ASSERT_GT(material.first, 0);
        std::weak_ptr<Datacourt::CProgramResourceInfo> weak;
        // The manager hands out a weak pointer, so the info must be locked and tested before it is
        // read.
        Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getResourceInfoByID(weak, material.first);
        const auto pInfo = weak.lock();
        ASSERT_TRUE(pInfo);
        EXPECT_EQ(pInfo->getProgramResourceType(), material.second);
        // Paths under folder() show that the store works on the test's own files.
        EXPECT_TRUE(pInfo->getPorgramResourceFilePathQString().startsWith(folder()));
    }
}

} // namespace
