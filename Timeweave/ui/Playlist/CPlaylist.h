#pragma once
#include <QDateTime>
#include <QFrame>

#include <vector>

class QLabel;

namespace Loomkit {
class CComboBox;
class CRangeDateTimeEdit;
class CToolPushButton;
} // namespace Loomkit

namespace Timeweave {

class CPlayProgrameLisView;
class CPlayProgrameListScene;

// One broadcast playlist: a header (fold button, "Playlist <n>", the
// transmission mode, the time range and the delete button) over the view of
// its programs. Mode 0 plays within the range (range and delete button
// shown), mode 1 without limit (both hidden); the operator cannot change the
// mode. The range starts as now to now + 60 s. The list is as high as its
// programs and one free row to drop on (all 8 rows when full). Owns its form
// and its scene. GUI thread.
//
// signalDeleteFrame() is emitted when the operator presses the delete button.
class CPlaylist : public QFrame
{
    Q_OBJECT
public:
    enum Mode
    {
        ModeLimited = 0,
        ModeUnlimited = 1
    };

    explicit CPlaylist(QWidget* pParent = nullptr);

    void setNumber(int iNumber);
    int number() const { return m_iNumber; }
    // The item data of the mode box's current entry, -1 when none is current.
    int transmissionMode() const;
    void setTransmissionMode(int iMode);
    QDateTime beginTime() const { return m_dtBegin; }
    QDateTime endTime() const { return m_dtEnd; }
    // Shows the range in the range box and takes it.
    void setTimeRange(const QDateTime& dtBegin, const QDateTime& dtEnd);
    // Appends the program ids in rotation order; false when it holds no program.
    bool getProgramIds(std::vector<int>& vecIds) const;
    // The notice that the playlist holds no program.
    QString emptyNotice() const;
    CPlayProgrameListScene* scene() const { return m_pScene; }

signals:
    void signalDeleteFrame();

public slots:
    void onPopPlaylist();
    void onDelateFrame();
    void onChangeTransmissionMode(int iIndex);
    void onDataTimeChanged(const QDateTime& beginDateTime, const QDateTime& endDateTime);

private:
    void buildForm();
    void fitListHeight(int iEntryCount);

    Loomkit::CToolPushButton* m_pToolButton = nullptr;
    QLabel* m_pLablePlayListName = nullptr;
    QLabel* m_pLabelTransmissionMode = nullptr;
    Loomkit::CComboBox* m_pComboBoxTransmissionMode = nullptr;
    QLabel* m_pLabelSelectTime = nullptr;
    Loomkit::CRangeDateTimeEdit* m_pWidgetSelectTime = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonDelete = nullptr;
    CPlayProgrameLisView* m_pFrameProgrameList = nullptr;
    QFrame* m_pHeader = nullptr;

    bool m_bListShown = true;
    int m_iNumber = 0;
    QDateTime m_dtEnd;
    QDateTime m_dtBegin;
    CPlayProgrameListScene* m_pScene = nullptr;
};

} // namespace Timeweave
