/*
 * Shared steps for the remote-configuration page tests: registering a terminal, taking one
 * offline, clicking a tree header and waiting for a toast.
 */
#include "RemoteConfigFixture.h"

#include <Loomkit/CFilterTreeView.h>

#include <QHeaderView>
#include <QTest>

void RemoteConfigFixture::SetUp()
{
    OnlineTerminalsFixture::SetUp();
}

int RemoteConfigFixture::offline(const std::string& strName, const std::string& strIp)
{
    const auto pDevice = screens()->createDevice(strName, param(strName, strIp));
    EXPECT_TRUE(pDevice);
    return pDevice ? pDevice->getID() : -1;
}

void RemoteConfigFixture::takeOffline(size_t nIndex, int id)
{
    // Both sides have to change: the simulated terminal goes quiet here, and the registry's device
    // is logged out below, which the final wait confirms.
    terminal(nIndex).goOffline();
    const auto pDevice = screens()->findDeviceByID(id);
    ASSERT_TRUE(pDevice);
    // What the uplink event centre does when a terminal says it goes.
    pDevice->logout();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pDevice->isOnline(); }));
}

void RemoteConfigFixture::clickHeaderBox(Loomkit::CFilterTreeView* pView)
{
    // With section 0 at x = 0 the click lands at 16, which is 8 plus half of the 16-pixel box.
    QHeaderView* pHeader = pView->header();
    // The header's check box sits 8 pixels into section 0, 16 wide, centred.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
}

QString RemoteConfigFixture::nextToast()
{
    if (!vlmtest::waitUntil([] { return !seams()->toasts().isEmpty(); }))
        return QString();
    // The toast stays in the list, so call seams()->clear() before the next action or this answers
    // the old one again.
    return seams()->toasts().first();
}
