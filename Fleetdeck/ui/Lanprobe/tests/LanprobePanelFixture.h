// The discovery panel shown headless and fed by the fake library (or, for
// the LAN tests, by the real one): helpers to read its rows and to select
// them through the mouse.
#pragma once
#include "ui/Lanprobe/LanprobeFrame.h"

#include <Loomkit/CTestSeams.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QStandardItemModel>

#include <memory>

namespace fleetdecktest {

class LanprobePanelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the panel (expanded: the table is visible).
    void createPanel();
    // The same, docked at the bottom of a shown page window of this size, as
    // the device page holds it (dialogs centre over the page, toasts go to
    // its lower right).
    void createPanelInPage(const QSize& size);
    static Loomkit::CTestSeams* seams() { return Loomkit::CTestSeams::Instance(); }
    QPushButton* button(const char* szName) const;
    QStringList enabledButtons() const;
    // Source row of a serial, -1 when not listed.
    int row(const QString& strSerial) const;
    QString cell(const QString& strSerial, int nColumn) const;
    QVariant role(const QString& strSerial, int nRole) const;
    // Clicks the rows of these serials in order, Ctrl held after the first.
    void select(const QStringList& serials);
    // Makes the serial's row current (and the only selected one) with a click.
    void clickRow(const QString& strSerial);
    void applyEvents();

    std::unique_ptr<QWidget> m_pPage;
    std::unique_ptr<Fleetdeck::LanprobeFrame> m_pPanel;
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
};

} // namespace fleetdecktest
