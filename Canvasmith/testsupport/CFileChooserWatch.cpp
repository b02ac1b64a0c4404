/*
 * A zero-interval timer polls from construction until a QFileDialog is the active modal widget.
 * That tick stops the timer, records what the dialog shows and closes it, so one object answers
 * one chooser.
 */
#include "CFileChooserWatch.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace Canvasmith {

CFileChooserWatch::CFileChooserWatch(const QString& strPick) : m_strPick(strPick)
{
    // Each turn of the event loop: the chooser is found once it is the modal window.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CFileChooserWatch::onTick);
    m_timer.start();
}

void CFileChooserWatch::onTick()
{
    auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!pDialog)
        return;
    m_timer.stop();
    m_bAnswered = true;
    // Read before selectFile below, which can change both the folder and the name.
    m_strOpenedIn = pDialog->directory().absolutePath();
    if (const auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        m_strTypedName = pName->text();
    if (m_strPick.isEmpty()) {
        pDialog->reject();
        return;
    }
    pDialog->selectFile(m_strPick);
    // Clicking the dialog's own button runs its normal accept path; a dialog without an Open
    // button is cancelled.
    auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
    if (QPushButton* pOpen = pButtons ? pButtons->button(QDialogButtonBox::Open) : nullptr)
        pOpen->click();
    else
        pDialog->reject();
}

} // namespace Canvasmith
