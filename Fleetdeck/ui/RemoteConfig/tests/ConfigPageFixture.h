#pragma once
// Configuration pages against simulated terminals registered with a real
// uplink listener: opening a page waits for its load to end, ticking a
// terminal goes through the page's check list, and the records the
// terminals stored are read back as raw bytes.
#include "RemoteConfigFixture.h"

#include "ui/RemoteConfig/CBaseConfigWidget.h"

#include <Uplinqwire/Messages.h>

#include <QStringList>

#include <cstring>
#include <memory>
#include <string>

// Types the text into the widget as key presses carrying it, one character
// (a surrogate pair counted as one) per key, as an input method delivers
// text that has no key of its own.
void typeText(QWidget* pWidget, const QString& strText);

class QCheckBox;

// Clicks the check box's indicator.
void clickCheckBox(QCheckBox* pBox);

class ConfigPageFixture : public RemoteConfigFixture
{
protected:
    // Waits until the page's last load has ended.
    static void waitLoaded(Fleetdeck::CBaseConfigWidget& page);
    // Shows the page and waits for its first load.
    template<class Page>
    std::unique_ptr<Page> open(int iDeviceId)
    {
        auto pPage = std::make_unique<Page>(iDeviceId);
        pPage->show();
        waitLoaded(*pPage);
        return pPage;
    }
    // Ticks the terminal's row in the page's check list.
    static void tick(Fleetdeck::CBaseConfigWidget& page, int iDeviceId);
    static QStringList toasts();
    // The record a terminal last stored for a write command, as raw bytes.
    std::string stored(size_t nTerminal, uint32_t nCommand);
    // Presets what the terminal answers to a read of nCommand.
    template<class Record>
    void preset(size_t nTerminal, uint32_t nCommand, const Record& record)
    {
        const auto* pBytes = reinterpret_cast<const uint8_t*>(&record);
        terminal(nTerminal).commands().preset(nCommand, uplinqwire::Bytes(pBytes, pBytes + sizeof(record)));
    }
};
