#pragma once
#include "CaptionPosition.h"

#include <Datacourt/InsertCharacterRecords.h>
#include <ovixhub/ID.h>

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QDialog;
class QRadioButton;

namespace Dispatchly {

class CTextInfoScene;
class CPlainTextEdit;

// The caption page of an insert-text release task: up to five caption
// messages with their play periods, where and how the caption shows, a full
// screen preview, and the release, which saves the caption as the task's
// document and sends it to each terminal of the task (CReleaseTask). Owns
// its form, the preview dialog and the preview scene in it.
//
// Threads: GUI thread. The release job runs on Qt's global pool behind the
// toolkit's busy overlay and hands each terminal to the GUI thread with a
// blocking queued signal, so every caption command is sent on the GUI
// thread and the failed list is complete when the job ends.
//
// signalReturnClicked(task id) when the operator leaves without releasing,
// (-1) after a release has ended.
class InsertTextReleaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InsertTextReleaseWidget(QWidget* pParent = nullptr);
    ~InsertTextReleaseWidget() override;

    // Back to the start values; called before each use.
    void reset();
    void setTaskId(int nTaskId);
    int taskId() const { return m_nTaskId; }
    // The task's terminals; the first one's reported resolution (1920 x 1080
    // when it is missing, offline or reports none) sets the coordinate
    // ranges and the preview.
    void setTerminals(const std::vector<ovixhub::ID>& vecTerminals);
    QSize terminalSize() const { return QSize(m_nTerminalWidth, m_nTerminalHeight); }
    // What the last release saved and sent.
    const Datacourt::XMLModuleNameSpace::InsertCharacterCfg& captionConfig() const { return m_config; }
    CTextInfoScene* previewScene() const;

signals:
    void signalReturnClicked(int idTask);
    void signalDoDeviceInsertText(ovixhub::ID idDevice);

public slots:
    void onBtnInsertTextReleaseClicked();
    void onWindowPositionValueChanged(int iValue);
    void onFontSizeChanged(int iIndex);
    void onFontColorChanged();
    void onBackgroundColorChanged();
    void onBackgroundTransparencyChanged(int iIndex);
    void onScrollDirectionChanged(int iIndex);
    void onRollingSpeedChanged(int iIndex);
    void onDeleteInsertText();
    void onAddInsertText();
    void onDoDeviceInsertText(ovixhub::ID idDevice);
    void onReturnClicked();
    void onBtnGroupPositionToggled(int nID, bool bChecked);
    void onTextPreview();
    void onHeaderStateChanged(Qt::CheckState eState);

protected:
    // Keeps the content column at the table's width minus the other columns.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct SForm;

    void buildForm();
    void connectForm();
    void setCoordinateRanges();
    void addRow(bool bChecked);
    void renumberRows();
    void updateDeleteButton();
    CPlainTextEdit* rowEditor(int nRow) const;
    int checkedPosition() const;
    CaptionPosition customArea() const;
    void applyBackground();
    // Builds the caption from the page; false (with a toast) when refused.
    bool collectCaption();
    void releaseJob();

    std::unique_ptr<SForm> m_pForm;
    int m_nTaskId = -1;
    std::vector<ovixhub::ID> m_vecTerminals;
    int m_nTerminalWidth = 0;
    int m_nTerminalHeight = 0;
    QMap<int, QRadioButton*> m_mapPositionButtons;
    Datacourt::XMLModuleNameSpace::InsertCharacterCfg m_config;
    QStringList m_listFailed;
    QDialog* m_pPreviewDialog = nullptr;
    QPointer<CTextInfoScene> m_pPreviewScene;
    int m_nMaxAlpha = 255;
};

} // namespace Dispatchly
