#pragma once
// Remote-configuration pages against real terminals (OnlineTerminalsFixture),
// with helpers for the check list's header box and the toasts.
#include "ui/tests/OnlineTerminalsFixture.h"

#include <Loomkit/CTestSeams.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace Loomkit {
class CFilterTreeView;
}

class RemoteConfigFixture : public OnlineTerminalsFixture
{
protected:
    void SetUp() override;

    // A terminal of the registry that never logged in; its id.
    int offline(const std::string& strName, const std::string& strIp);
    // Takes terminal nIndex offline and waits until the registry sees it.
    void takeOffline(size_t nIndex, int id);
    // Clicks the check box of the list's header.
    static void clickHeaderBox(Loomkit::CFilterTreeView* pView);
    static Loomkit::CTestSeams* seams() { return Loomkit::CTestSeams::Instance(); }
    // Waits for the first toast and answers it ("" after the time-out).
    static QString nextToast();

    template<class Record>
    static std::vector<uint8_t> bytesOf(const Record& record)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(p, p + sizeof(record));
    }
};
