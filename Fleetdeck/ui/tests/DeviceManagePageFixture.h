#pragma once
// The whole device page (DeviceManageFrame, 1400 x 900, not shown yet) over
// the online-terminals fixture, with the general authentication codes
// started and no pending network change to offer a way back online for.
#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/tests/OnlineTerminalsFixture.h"

#include <QTest>

class DeviceManagePageFixture : public OnlineTerminalsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A widget of the page by its object name; a test failure when it has none.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_pPage->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }
    void click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
    void click(const char* szName) { click(child(szName)); }

    Fleetdeck::DeviceManageFrame* m_pPage = nullptr;
};
