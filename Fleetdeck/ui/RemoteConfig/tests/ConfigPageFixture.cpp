/*
 * Drives configuration pages the way a user would, with mouse clicks, key events and ticks in the
 * check list, and reads back what the terminals stored. The helpers that assert return void, as
 * gtest's fatal assertions require, so a failure ends the helper but not the test that called it.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/CheckSelectDevicesModel.h"

#include <Loomkit/CTestSeams.h>

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

void clickCheckBox(QCheckBox* pBox)
{
    ASSERT_TRUE(pBox);
    QStyleOptionButton option;
    option.initFrom(pBox);
    option.text = pBox->text();
    // The indicator's place depends on the style, so the style is asked for it.
    const QRect indicator = pBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, pBox);
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void typeText(QWidget* pWidget, const QString& strText)
{
    for (int i = 0; i < strText.size(); ++i) {
        // A high surrogate takes the unit after it along, so a character of two units goes out as
        // one event and the loop then skips the second unit.
        const int nLength = strText.at(i).isHighSurrogate() && i + 1 < strText.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, strText.mid(i, nLength), Qt::NoModifier);
        i += nLength - 1;
    }
}

void ConfigPageFixture::waitLoaded(Fleetdeck::CBaseConfigWidget& page)
{
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !page.isLoading(); }));
}

void ConfigPageFixture::tick(Fleetdeck::CBaseConfigWidget& page, int iDeviceId)
{
    QAbstractItemModel* pModel = page.devicesModel();
    ASSERT_TRUE(pModel);
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        const QModelIndex index = pModel->index(nRow, 0);
        if (index.data(Qt::UserRole + 2).toInt() == iDeviceId) {
            ASSERT_TRUE(pModel->setData(index, Qt::Checked, Qt::CheckStateRole));
            return;
        }
    }
    FAIL() << "terminal " << iDeviceId << " is not listed";
}

QStringList ConfigPageFixture::toasts()
{
    return Loomkit::CTestSeams::Instance()->toasts();
}

std::string ConfigPageFixture::stored(size_t nTerminal, uint32_t nCommand)
{
    const uplinqwire::Bytes bytes = terminal(nTerminal).commands().stored(nCommand);
    return std::string(bytes.begin(), bytes.end());
}
