// Fills in the discovery panel's dialogs through their fields and buttons,
// run through CTestSeams' dialog handler (no local event loop).
#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <utility>
#include <vector>

namespace fleetdecktest {

// Types each text into the line edit of that object name (emptied first);
// a read-only one keeps its text, as it does for the operator.
inline void typeInto(QDialog* pDialog, const std::vector<std::pair<const char*, QString>>& fields)
{
    for (const auto& field : fields) {
        auto* pEdit = pDialog->findChild<QLineEdit*>(QLatin1String(field.first));
        if (!pEdit || pEdit->isReadOnly())
            continue;
        pEdit->clear();
        QTest::keyClicks(pEdit, field.second);
    }
}

// An address the activation question offers, as it reads: the address and,
// in parentheses, what the label beside it says.
inline QString choiceText(QRadioButton* pButton)
{
    auto* pNotes = pButton->parentWidget()->findChild<QLabel*>(pButton->objectName() + QStringLiteral("_notes"));
    return pNotes ? QStringLiteral("%1 %2").arg(pButton->text(), pNotes->text()) : pButton->text();
}

inline void confirm(QDialog* pDialog)
{
    QTest::mouseClick(static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetConfirmBtn(), Qt::LeftButton);
}

inline void cancel(QDialog* pDialog)
{
    QTest::mouseClick(static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetCancelBtn(), Qt::LeftButton);
}

// Clicks the address choice of that name (m_pClaimant_<serial>_<n>) on its
// round mark, as the operator picks it, then confirms.
inline void pickAndConfirm(QDialog* pDialog, const char* szChoice)
{
    QRadioButton* pPick = pDialog->findChild<QRadioButton*>(QLatin1String(szChoice));
    ASSERT_NE(nullptr, pPick) << szChoice;
    QTest::mouseClick(pPick, Qt::LeftButton, {}, QPoint(6, pPick->height() / 2));
    confirm(pDialog);
}

} // namespace fleetdecktest
