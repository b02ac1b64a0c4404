// The editor's model of one window on a page: its stored window record
// (geometry in uniform coordinates), its type and the property panes shown
// for it, its size limits from the program's capability, the cached paths
// and pictures that the canvas draws, and its live play items with their
// selection.
//
// Owned by the page model through a shared pointer; canvas items, the
// window list and the property panes hold weak references and change the
// window only through these operations, following the signals below.
// Everything runs on the GUI thread; the path guards serve readers of the
// cached paths on other threads.
//
// Geometry handed out or taken in is in program-resolution pixels,
// converted on each call through the current program context's coordinate
// transformation; without one, getters answer the empty rectangle or an
// invalid size and setters change nothing.
//
// Material references: the model keeps the data library's editing-resource
// record equal to what it holds. Adding a play item adds its material (a
// channel is none), removing one releases it, replacing a background or an
// app package releases the old id and adds the new one, and a retype to the
// empty window releases what the reset record held. A model built from a
// stored record adds nothing: the frame counts the loaded program once.
//
// A window record can carry an event window's recorder password: it is
// never logged whole.
#pragma once
#include "model/ModelMetaTypes.h"
#include "model/SubWindowType.h"

#include <Datacourt/ProgramRecords.h>
#include <Datacourt/ProgramWindowType.h>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Datacourt {
class CCoordinateTransformation;
}

namespace Canvasmith {

// The program resolution of the current coordinate transformation; both
// left untouched when there is none.
void getProgramResolution(int& iWidth, int& iHeight);

class CWindowDataContainer : public QObject
{
    Q_OBJECT
public:
    using Position = Datacourt::TinyXMLNameSpace::Position;
    using CharactersEffect = Datacourt::TinyXMLNameSpace::CharactersEffect;
    using PlayItem = Datacourt::ProgramModuleNameSpace::PlayItem;
    using PlayDuration = Datacourt::ProgramModuleNameSpace::PlayDuration;
    using WindowType = Datacourt::ProgramWindowType::Type;

    // Bits of the pane mask: which property panes the window pane shows.
    enum PaneMaskBit : int
    {
        PanePositionSize = 0x1,
        PaneTouch = 0x2,        // only when the program supports touch and the kind is a touch kind
        PanePlayDuration = 0x4, // this bit and the next three while a play item is selected
        PaneCharactersEffect = 0x8,
        PaneSwitchEffect = 0x10,
        PanePageTime = 0x20,
        PaneSound = 0x40,
        PaneBackgroundPicture = 0x80,
        PaneApp = 0x100,
        PaneClock = 0x200,
        PaneSubWindows = 0x400,
        PaneCountdown = 0x800,
        PaneEvent = 0x20000,
    };

    // A window loaded from a page or page template: the record as stored,
    // its play items in stored order; new play items are numbered after the
    // largest stored id.
    explicit CWindowDataContainer(const Datacourt::ProgramModuleNameSpace::Windows& windows);
    // A new window of that type with the page's next window id; -1 or the
    // page template whose event layout a new event window takes.
    CWindowDataContainer(int iWindowId, WindowType enumType, int iEventTemplateId);
    ~CWindowDataContainer() override;

    // --- The window -------------------------------------------------------

    int getWindowId() const { return m_struWindows.id; }
    WindowType getWindowType() const { return m_enumWindowType; }
    int getPaneMask() const { return m_iPaneMask; }
    // Sets the type, its material kind, size limits and pane mask; the empty
    // type also resets the record to its id, rectangle and layer. Signals
    // signalChangeToOtherWindow on every call, also with the current type.
    void changeWindowType(WindowType enumType);
    // Sets and answers the pane mask of the current type.
    int updatePaneMask();
    // Takes default, minimum and maximum size of the window's material kind
    // from the first matching row of the program's window size list; 480 by
    // 480, 120 by 120 and 1920 by 1920 (uniform) when nothing matches.
    void updateSizeLimits();
    // A new window's layout: material kind, visible, size limits, default
    // size at the origin and, with a transformation, its pane mask.
    void updateDefaultLayout();

    Position getResolutionPosition() const;
    // Stores the rectangle when its uniform form differs from the stored one.
    void setResolutionPosition(const Position& struResolutionPosition);
    QSize getWindowDefaultSize() const;
    QSize getWindowMinSize() const;
    QSize getWindowMaxSize() const;

    int getLayerNo() const { return m_struWindows.layerNo; }
    void setLayerNo(int iLayerNo);
    bool isAudioEnabled() const { return m_struWindows.enabledAudio; }
    void setDeAudio(bool bEnable);
    bool isWindowHidden() const { return m_struWindows.enableHide; }
    void setWindowHidden(bool bHidden);
    bool isWindowLocked() const { return m_struWindows.enableLock; }
    void setWindowLocked(bool bLocked);

    // Button, clock, countdown and event windows have a background picture;
    // other types answer 0 and ignore the setter.
    int getBackgroundPictureId() const;
    void setBackgroundPictureId(int iPictureId);
    // Thumbnail paths of the background now shown, of the alarm picture and
    // of the shown material; thread-safe copies.
    QString getBackgroundPicturePath() const;
    QString getAlarmPicturePath() const;
    QString getAlarmBackgroundPicturePath() const { return getAlarmPicturePath(); }
    QString getMaterialPicturePath() const;
    // The model's own copy of the background picture, null when none; valid
    // until the next background refresh, whatever the image cache frees.
    const QImage* getBackgroundImage() const;
    // Fill the cached paths and pictures from the material store.
    void refreshBackgroundPicturePath();
    void refreshAlarmPicturePath();
    void refreshMaterialPicture();

    Datacourt::ProgramModuleNameSpace::WinMaterialInfo getWinMaterialInfo() const
    {
        return m_struWindows.WinMaterialInfo;
    }
    Datacourt::ProgramModuleNameSpace::TouchProperty getTouchProperty() const { return m_struWindows.TouchProperty; }
    void setTouchProperty(const Datacourt::ProgramModuleNameSpace::TouchProperty& struTouch);
    // App windows: the app package of the first window-info entry, 0 when none.
    int getAppMaterialId() const;
    // "<id>-<translated type name>", the window list's caption.
    QString getDisplayName() const;
    // The record to store, with the live play items.
    Datacourt::ProgramModuleNameSpace::Windows toWindows() const;

    bool isFromTemplate() const { return m_bFromTemplate; }
    void setFromTemplate(bool bFromTemplate) { m_bFromTemplate = bFromTemplate; }
    bool isTemplatePlaceholder() const { return m_bTemplatePlaceholder; }
    void setTemplatePlaceholder(bool bPlaceholder) { m_bTemplatePlaceholder = bPlaceholder; }

    // --- Play items -------------------------------------------------------
    // Indexes are positions in the play list; invalid ones are skipped by
    // setters and answered with empty records, 0 or "" by getters. The
    // forms without indexes act on the selection.

    // Appends a material (or, with bIsChannel, a live channel) with the
    // defaults of the window type; an empty window first takes the kind of
    // its first material (live video for a channel).
    void addPlayItem(int iNumber, bool bIsChannel);
    // Removes one item; the last item gone, the window becomes empty (an
    // event window keeps its type); otherwise the new last item is selected.
    void deletePlayItemByIndex(int iIndex);
    // Removes the only item, leaving type and selection as they are.
    void deleteFirstPlayItem();
    void movePlayItem(int iFrom, int iTo);
    // Retypes the window after the material's kind, makes it an app
    // window's package and appends it as a play item.
    void setSingleMaterial(int iMaterialId);

    QList<PlayItem> getPlayItems() const { return m_listPlayItem; }
    PlayItem getPlayItem(int iIndex) const;
    PlayItem getPlayItemById(int iId) const;
    PlayDuration getPlayDuration(int iIndex) const;
    CharactersEffect getCharactersEffect(int iIndex) const;
    int getPageTime(int iIndex) const;
    std::string getSwitchEffect(int iIndex) const;
    CharactersEffect getSelectedCharactersEffect() const;
    // Text windows: the text of the first selected item's document; text is
    // left as it is otherwise.
    void getSelectedDocumentText(QString& strText) const;

    std::vector<int> getSelectedPlayItems() const { return m_vsSelectedPlayItemIndex; }
    void setSelectedPlayItems(const std::vector<int>& vsSelectedPlayItemIndex);
    void clearSelectedPlayItems() { m_vsSelectedPlayItemIndex.clear(); }

    void setPlayDuration(const PlayDuration& struPlayDuration);
    void setPlayDuration(const std::vector<int>& vsIndexes, const PlayDuration& struPlayDuration);
    void setCharactersEffect(const CharactersEffect& struEffect);
    void setCharactersEffect(const std::vector<int>& vsIndexes, const CharactersEffect& struEffect);
    // Text windows store the value; every window signals it.
    void setCharactersEffectFontSize(int iFontSize);
    void setCharactersEffectFontSize(const std::vector<int>& vsIndexes, int iFontSize);
    void setCharactersEffectFontColor(int iFontColor);
    void setCharactersEffectFontColor(const std::vector<int>& vsIndexes, int iFontColor);
    void setCharactersEffectBgColor(int iBackgroundColor);
    void setCharactersEffectBgColor(const std::vector<int>& vsIndexes, int iBackgroundColor);
    void setCharactersEffectBgTransparent(int iBackgroundTransparent);
    void setCharactersEffectBgTransparent(const std::vector<int>& vsIndexes, int iBackgroundTransparent);
    void setPageTime(int iPageTime);
    void setPageTime(const std::vector<int>& vsIndexes, int iPageTime);
    void setSwitchEffect(const std::string& strSwitchEffect);
    void setSwitchEffect(const std::vector<int>& vsIndexes, const std::string& strSwitchEffect);

signals:
    // Every signal is emitted on the GUI thread by the operation named,
    // after the model has changed; receivers connected directly have run
    // before the operation returns.

    // setResolutionPosition stored a new rectangle; the caller's rectangle
    // in program-resolution pixels.
    void signalCurrentWindowPositionChanged(const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition);
    // setDeAudio changed the sound switch.
    void signalDeAudioChanged(bool bEnable);
    // The characters-effect setters, with the value passed (every window
    // type, also when nothing was stored).
    void signalCharactersEffectFontSizeChanged(int iFontSize);
    void signalCharactersEffectFontColorChanged(int iFontColor);
    void signalCharactersEffectBgColorChanged(int iBackgroundColor);
    void signalCharactersEffectBgTransparentChanged(int iBackgroundTransparent);
    // A sub-window of a clock, countdown or event window changed its
    // visibility, rectangle (resolution pixels), font size (bInformation as
    // the caller passed it), font or alarm font colour, back colour or icon;
    // or another sub-window became the selected one.
    void signalSubWindowVisibleChanged(SubWindowType::Type enumSubWindowType, bool bVisible);
    void signalSubWindowPositionChanged(SubWindowType::Type enumSubWindowType,
                                        const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition);
    void signalSubWindowFontSizeChanged(SubWindowType::Type enumSubWindowType, int iFontSize, bool bInformation);
    void signalSubWindowFontColorChanged(SubWindowType::Type enumSubWindowType, int iFontColor);
    void signalSubWindowBackColorChanged(SubWindowType::Type enumSubWindowType, int iBackColor);
    void signalSubWindowIconChanged(SubWindowType::Type enumSubWindowType);
    void signalSelectedSubWindowChanged(SubWindowType::Type enumSubWindowType);
    // addPlayItem appended an item at this index (always the last); an empty
    // window has already changed its type.
    void signalPlayItemAdded(int iPlayItemIndex);
    // setWindowHidden changed the flag; true means visible.
    void signalWindowVisibleStateChanged(bool bVisible);
    // setWindowLocked changed the flag.
    void signalWindowLockStateChanged(bool bLocked);
    // setSelectedPlayItems stored a different selection.
    void signalSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex);
    // The item at this index was removed; a retype to empty follows.
    void signalPlayItemDeletedByIndex(int iPlayItemIndex);
    // changeWindowType ran, on every call; the page model forwards it.
    void signalChangeToOtherWindow(Datacourt::ProgramWindowType::Type enumProgramWindowType);
    // The background (or alarm) picture shown changed to this material id.
    void signalBackgroundPictureChanged(int iBackgroundPictureID);
    // A clock window's face word changed.
    void signalClockIconStyleChanged(const std::string& strClockIcon);
    // The coordinate transformation the window was built with changed.
    void signalTransformationChanged();
    // setSingleMaterial added this material.
    void signalSingleMaterialChanged(int iMaterialID);
    // setCharactersEffect stored the effect whose scroll word this is (also
    // when nothing was selected).
    void signalScrollDirectionChanged(const std::string& strScrollDirection);
    // Declared for connections by signature; never emitted.
    void signalCharaterAlignmentChanged(Qt::Alignment outputFlag);
    void signalFontTypeChanged(int iOutput);
    // Emitted on the model by the window pane after it changed the touch
    // settings, so that the canvas item redraws.
    void signalRefreshItem();
    // Declared for connections by signature; never emitted.
    void signalUpdateItemStartScale();
    // Whether an event window's recorder channel input may be used: false
    // after every added play item, true when an event window lost its last.
    void signalEnableNVRCheck(bool bEnable);
    // An event window switched between its alarm and normal picture.
    void signalShowAlarmPic(bool bShowBack);

private:
    void connectTransformation();
    std::shared_ptr<Datacourt::CCoordinateTransformation> transformation() const;
    QSize toResolutionSize(int iWidth, int iHeight) const;
    // The first selected index, 0 when nothing is selected.
    int firstSelectedIndex() const;
    bool isValidIndex(int iIndex) const { return iIndex >= 0 && iIndex < m_listPlayItem.size(); }
    int materialShown() const;
    void setMaterialPicturePath(const QString& strPath);
    void setCharactersEffectField(const std::vector<int>& vsIndexes, int CharactersEffect::*pField, int iValue);
    PlayItem newPlayItem(int iNumber, bool bIsChannel);

    Datacourt::ProgramModuleNameSpace::Windows m_struWindows;
    int m_iPaneMask = 0;
    int m_iDefaultWidth = 0;
    int m_iDefaultHeight = 0;
    int m_iMinWidth = 0;
    int m_iMinHeight = 0;
    int m_iMaxWidth = 0;
    int m_iMaxHeight = 0;
    // Own copy of the background (or alarm) picture: the image cache may free
    // its temporary pictures at any time.
    std::optional<QImage> m_backgroundImage;
    WindowType m_enumWindowType = Datacourt::ProgramWindowType::Empty;
    int m_iPlayItemId = 0; // last play-item id handed out
    QList<PlayItem> m_listPlayItem;
    std::vector<int> m_vsSelectedPlayItemIndex;
    QString m_strMaterialPicturePath;   // guarded by m_mutexMaterialPath
    QString m_strBackgroundPicturePath; // guarded by m_mutexPicturePath
    QString m_strAlarmPicturePath;      // guarded by m_mutexPicturePath
    bool m_bFromTemplate = false;
    bool m_bTemplatePlaceholder = false;
    mutable std::shared_mutex m_mutexMaterialPath;
    mutable std::shared_mutex m_mutexPicturePath;
    int m_iEventTemplateId = -1; // page template of a new event window
};

} // namespace Canvasmith
