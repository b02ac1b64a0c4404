/*
 * Joins the editor's parts to the host: the form supplies the widgets, the program list goes into
 * its left frame, and the buttons lead to saving or leaving. The schedule itself lives in the
 * centre frame, to which saving, clearing and resetting are passed on. The host learns of the
 * outcome by signal.
 */
#include "ui/ScheduleEditor/ScheduleEditorFrame.h"

#include "ui/ScheduleEditor/CScheduleEditorFrameForm.h"
#include "ui/ScheduleTime/CScheduleTimeFrame.h"

#include <Datacourt/CProgramResourceWidget.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CWarningDlg.h>

#include <QGridLayout>
#include <QListView>

namespace Timeweave {

ScheduleEditorFrame::ScheduleEditorFrame(QWidget* pParent) : QFrame(pParent)
{
    // The form comes first, since the connections and the left frame's layout below use its
    // widgets.
    m_pForm = std::make_unique<CScheduleEditorFrameForm>(this);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    connect(m_pForm->pushButtonRelease, &QPushButton::clicked, this, &ScheduleEditorFrame::onPushButtonRelease);
    connect(m_pForm->pushButtonExit, &QPushButton::clicked, this, &ScheduleEditorFrame::onExit);

    m_pResourceWidget = new Datacourt::CProgramResourceWidget(this);
    m_pResourceWidget->initInScheduleEditor();
    m_pResourceLayout = new QGridLayout(m_pForm->frameLeft);
    m_pResourceLayout->setContentsMargins(0, 0, 0, 0);
    m_pResourceLayout->addWidget(m_pResourceWidget);
}

// The program list and its layout are children of the page and go with it.
ScheduleEditorFrame::~ScheduleEditorFrame() = default;

// A fixed identifier, not translated, unlike title().
QString ScheduleEditorFrame::name()
{
    return QStringLiteral("ScheduleEditor");
}

QString ScheduleEditorFrame::title()
{
    return tr("Schedule Editor");
}

QPixmap ScheduleEditorFrame::icon()
{
    return QPixmap();
}

QWidget* ScheduleEditorFrame::widget()
{
    return this;
}

// Resetting the centre drops the calendar's blocks but not the broadcast playlists;
// clearPrograms() empties those first.
void ScheduleEditorFrame::refresh()
{
    QListView* pList = m_pResourceWidget->listView();
    pList->clearSelection();
    pList->scrollToTop();
    m_pForm->frameCenter->resetSettings();
}

void ScheduleEditorFrame::onPushButtonRelease()
{
    ovixhub::ID iId = 0;
    if (!saveSchedule(iId))
        return;
    // The id the save wrote: the store's highest id may already belong to
    // another writer.
    emit signalScheduleEditorID(iId);
}

void ScheduleEditorFrame::onExit()
{
    const int nAnswer = Loomkit::CWarningDlg::CheckMessageInfo(
        tr("Information"), tr("Exit calendar edit page information will not be saved, confirm exit?"), nullptr,
        QPixmap());
    // An answer of 0 keeps the page and its contents as they are.
    if (nAnswer == 0)
        return;
    // Cleared before the signal, so the host gets back a page that is already fresh.
    clearPrograms();
    emit signalReturnClicked(false);
}

// The id is set only on success; after false the caller's value is unchanged.
bool ScheduleEditorFrame::saveSchedule(ovixhub::ID& iWrittenId)
{
    unsigned nWritten = 0;
    if (!m_pForm->frameCenter->saveSchedule(&nWritten))
        return false;
    iWrittenId = nWritten;
    return true;
}

void ScheduleEditorFrame::clearPrograms()
{
    m_pForm->frameCenter->clearPrograms();
    refresh();
}

} // namespace Timeweave
