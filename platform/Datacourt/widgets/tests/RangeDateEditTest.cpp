// The range date editor: setDate is silent, operator edits signal once with
// both dates, and an edge moved past the other drags it along.
#include "TestSupport.h"

#include <Datacourt/CRangeDateEdit.h>

#include <QDateEdit>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using ziduzodir::CRangeDateEdit;

namespace {

class RangeDateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        m_pEdit = std::make_unique<CRangeDateEdit>();
        m_pEdit->setDate(QDate(2026, 3, 10), QDate(2026, 3, 16));
        m_pEdit->show();
    }
    std::pair<QDate, QDate> range() const
    {
        QDate begin, end;
        m_pEdit->getDate(begin, end);
        return {begin, end};
    }
    // Steps the day of a field with the arrow keys, as an operator does.
    static void stepDay(QDateEdit* pField, int nSteps)
    {
        pField->setFocus();
        pField->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < qAbs(nSteps); ++i)
            QTest::keyClick(pField, nSteps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    // Types a whole day into a field and confirms it with Enter.
    static void typeDay(QDateEdit* pField, int nDay)
    {
        pField->setFocus();
        pField->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(pField, QString::number(nDay).rightJustified(2, QLatin1Char('0')));
        QTest::keyClick(pField, Qt::Key_Return);
    }

    std::unique_ptr<CRangeDateEdit> m_pEdit;
};

} // namespace

TEST_F(RangeDateEditTest, SetDateIsReadBackAndSignalsNothing)
{
    QSignalSpy changed(m_pEdit.get(), &CRangeDateEdit::SignalDateChanged);
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 1, 1), QDate(2026, 1, 7)},
        {QDate(2026, 5, 5), QDate(2026, 5, 5)},
        {QDate(2025, 12, 30), QDate(2026, 2, 1)},
    };
    for (const auto& c : cases) {
        m_pEdit->setDate(c.first, c.second);
        EXPECT_EQ(range(), c);
        EXPECT_EQ(m_pEdit->beginEdit()->date(), c.first);
        EXPECT_EQ(m_pEdit->endEdit()->date(), c.second);
    }
    // A reversed range never shows an end before its begin.
    m_pEdit->setDate(QDate(2026, 4, 9), QDate(2026, 4, 2));
    EXPECT_EQ(range(), std::make_pair(QDate(2026, 4, 9), QDate(2026, 4, 9)));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(RangeDateEditTest, AnOperatorEditSignalsOnceWithBothDates)
{
    QSignalSpy changed(m_pEdit.get(), &CRangeDateEdit::SignalDateChanged);
    // Typed digit by digit: only the confirmed day counts (no drag at "2").
    typeDay(m_pEdit->endEdit(), 20);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(changed.first().at(1).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(range(), std::make_pair(QDate(2026, 3, 10), QDate(2026, 3, 20)));
}

TEST_F(RangeDateEditTest, AnEdgeMovedPastTheOtherDragsItAlong)
{
    const struct
    {
        bool bBegin;
        int nSteps;
        QDate begin;
        QDate end;
    } cases[] = {
        {true, 7, QDate(2026, 3, 17), QDate(2026, 3, 17)},
        {false, -7, QDate(2026, 3, 9), QDate(2026, 3, 9)},
    };
    for (const auto& c : cases) {
        m_pEdit->setDate(QDate(2026, 3, 10), QDate(2026, 3, 16));
        QSignalSpy changed(m_pEdit.get(), &CRangeDateEdit::SignalDateChanged);
        stepDay(c.bBegin ? m_pEdit->beginEdit() : m_pEdit->endEdit(), c.nSteps);
        EXPECT_EQ(range(), std::make_pair(c.begin, c.end)) << c.nSteps;
        EXPECT_EQ(changed.count(), 7) << c.nSteps;
        EXPECT_EQ(m_pEdit->beginEdit()->date(), c.begin);
        EXPECT_EQ(m_pEdit->endEdit()->date(), c.end);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.last().at(0).toDate(), c.begin);
        EXPECT_EQ(changed.last().at(1).toDate(), c.end);
        for (const auto& signal : changed)
            EXPECT_LE(signal.at(0).toDate(), signal.at(1).toDate());
    }
}
