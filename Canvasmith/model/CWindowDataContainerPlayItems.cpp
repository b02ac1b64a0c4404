// The window model's play items: adding, removing and moving them, the
// selection, and the per-item settings of the window pane.
#include "model/CWindowDataContainer.h"

#include "model/DataLibrary.h"
#include "model/EditorVocabulary.h"

#include <Keel/CLog.h>

namespace Canvasmith {

using Datacourt::ProgramWindowType;

namespace {

// Seconds a new play item plays when its window type sets no other length.
constexpr int kDefaultDuration = 10;
constexpr int kTextDuration = 30;
constexpr int kDocumentPageDuration = 60; // PDF and web page

constexpr int kDefaultFontSize = 50;
constexpr int kDefaultFontColor = 0;
constexpr int kDefaultBackColor = 0xFFFFFF;
constexpr int kOpaque = 255;
constexpr int kDefaultScrollSpeed = 5;

} // namespace

// The item is built here but not added to the list. iNumber goes into one of two fields and the
// other gets 0: newPlayItem(3, true) gives inputChannel 3 and materialNo 0. addPlayItem relies on
// this when it tests materialNo to tell a channel from a material.
CWindowDataContainer::PlayItem CWindowDataContainer::newPlayItem(int iNumber, bool bIsChannel)
{
    PlayItem item;
    // movePlayItem leaves the id alone, so getPlayItemById still finds an item after its index has
    // changed.
    item.id = ++m_iPlayItemId;
    item.materialNo = bIsChannel ? 0 : iNumber;
    item.inputChannel = bIsChannel ? iNumber : 0;
    item.playMode = item.playEffect = item.playAudio = "none";
    item.PlayDuration.durationType = EditorVocabulary::DurationTypeMaterialTime;
    // The window's type at the time of the call picks the length, so setSingleMaterial must change
    // the type before it adds the item.
    switch (m_enumWindowType) {
    case ProgramWindowType::Video:
    case ProgramWindowType::Audio: {
        const auto pInfo = findMaterial(item.materialNo);
        // Without a material record there is no length to read, and the item falls back to 10
        // seconds.
        item.PlayDuration.duration = pInfo ? pInfo->getProgramResourceDuration() : kDefaultDuration;
        break;
    }
    case ProgramWindowType::Pdf:
    case ProgramWindowType::Web: item.PlayDuration.duration = kDocumentPageDuration; break;
    case ProgramWindowType::Document: item.PlayDuration.duration = kTextDuration; break;
    default: item.PlayDuration.duration = kDefaultDuration; break;
    }
    item.CharactersEffect.fontSize = kDefaultFontSize;
    item.CharactersEffect.FontColor = kDefaultFontColor;
    item.CharactersEffect.BackColor = kDefaultBackColor;
    item.CharactersEffect.backTransparent = kOpaque;
    item.CharactersEffect.scrollDirection = EditorVocabulary::ScrollDirectionUp;
    item.CharactersEffect.scrollSpeed = kDefaultScrollSpeed;
    item.switchEffect = EditorVocabulary::SwitchEffectRandom;
    item.pageTime = 0;
    item.playCount = 1;
    return item;
}

void CWindowDataContainer::addPlayItem(int iNumber, bool bIsChannel)
{
    const PlayItem item = newPlayItem(iNumber, bIsChannel);
    m_listPlayItem.append(item);
    editingResources()->addRecord(item.materialNo);
    // The size is read after the append, so 1 means this is the window's first item. That item
    // decides the type of an empty window.
    if (m_enumWindowType == ProgramWindowType::Empty && m_listPlayItem.size() == 1) {
        // A channel item carries material number 0 and makes this a live video window.
        if (item.materialNo < 1) {
            changeWindowType(ProgramWindowType::LiveVideo);
        } else if (const auto pInfo = findMaterial(item.materialNo)) {
            const auto enumType = ProgramWindowType::materialType2WindowType(pInfo->getProgramResourceType());
            // A material type without a matching window type leaves the window Empty.
            if (enumType != ProgramWindowType::Unknown)
                changeWindowType(enumType);
        }
    }
    refreshMaterialPicture();
    // The new item is the last one, hence size minus one. The signal follows the type change, so
    // receivers already see the new type.
    emit signalPlayItemAdded(m_listPlayItem.size() - 1);
    emit signalEnableNVRCheck(false);
}

// An index out of range is ignored. Otherwise the item is removed first, and what is left in the
// list then decides between a new selection, the NVR check and a change of type.
void CWindowDataContainer::deletePlayItemByIndex(int iIndex)
{
    if (!isValidIndex(iIndex))
        return;
    // The material number has to be read before removeAt, because the item is gone afterwards.
    editingResources()->delRecord(m_listPlayItem.at(iIndex).materialNo);
    m_listPlayItem.removeAt(iIndex);
    refreshMaterialPicture();
    // The index sent is the one the item had before its removal.
    emit signalPlayItemDeletedByIndex(iIndex);
    if (!m_listPlayItem.isEmpty()) {
        // The last remaining item becomes the selection: deleting index 0 of three items leaves
        // two and selects index 1.
        setSelectedPlayItems({m_listPlayItem.size() - 1});
    } else if (m_enumWindowType == ProgramWindowType::Event) {
        // An event window keeps its type without play items; the NVR check that addPlayItem
        // switched off comes back on instead.
        emit signalEnableNVRCheck(true);
    } else {
        // Back to Empty, so that the next item added can decide the type again.
        changeWindowType(ProgramWindowType::Empty);
    }
}

// Works on a list of exactly one item; with none or several it does nothing. Unlike
// deletePlayItemByIndex it leaves the window type as it is and selects nothing.
void CWindowDataContainer::deleteFirstPlayItem()
{
    if (m_listPlayItem.size() != 1)
        return;
    editingResources()->delRecord(m_listPlayItem.front().materialNo);
    m_listPlayItem.clear();
    refreshMaterialPicture();
    emit signalPlayItemDeletedByIndex(0);
    if (m_enumWindowType == ProgramWindowType::Event)
        emit signalEnableNVRCheck(true);
}

// Both indexes must be valid and different. iTo is the index the item has after the move: moving 0
// to 2 in a, b, c gives b, c, a. The ids move with their items.
void CWindowDataContainer::movePlayItem(int iFrom, int iTo)
{
    if (iFrom == iTo || !isValidIndex(iFrom) || !isValidIndex(iTo))
        return;
    m_listPlayItem.move(iFrom, iTo);
    refreshMaterialPicture();
}

void CWindowDataContainer::setSingleMaterial(int iMaterialId)
{
    if (const auto pInfo = findMaterial(iMaterialId)) {
        const auto enumType = ProgramWindowType::materialType2WindowType(pInfo->getProgramResourceType());
        if (enumType != ProgramWindowType::Unknown && enumType != m_enumWindowType)
            changeWindowType(enumType);
    }
    // An app window refers to the material twice, from its app list and from the play item. The
    // app list's reference is recorded here and the play item's in addPlayItem.
    if (m_enumWindowType == ProgramWindowType::App) {
        auto& apps = m_struWindows.AppWindow.WindowInfoList;
        if (apps.empty()) {
            apps.push_back({1, iMaterialId});
        } else {
            // The old material must be released before its number is overwritten, or its record
            // could no longer be found from here.
            editingResources()->delRecord(apps.front().materialNo);
            apps.front().materialNo = iMaterialId;
        }
        editingResources()->addRecord(iMaterialId);
    }
    addPlayItem(iMaterialId, false);
    emit signalSingleMaterialChanged(iMaterialId);
    refreshMaterialPicture();
}

// Returns a copy, so changing it does not change the model. An invalid index gives a default item,
// as do the matching defaults in the getters below.
CWindowDataContainer::PlayItem CWindowDataContainer::getPlayItem(int iIndex) const
{
    return isValidIndex(iIndex) ? m_listPlayItem.at(iIndex) : PlayItem();
}

CWindowDataContainer::PlayItem CWindowDataContainer::getPlayItemById(int iId) const
{
    for (const PlayItem& item : m_listPlayItem)
        if (item.id == iId)
            return item;
    return PlayItem();
}

CWindowDataContainer::PlayDuration CWindowDataContainer::getPlayDuration(int iIndex) const
{
    return isValidIndex(iIndex) ? m_listPlayItem.at(iIndex).PlayDuration : PlayDuration();
}

CWindowDataContainer::CharactersEffect CWindowDataContainer::getCharactersEffect(int iIndex) const
{
    return isValidIndex(iIndex) ? m_listPlayItem.at(iIndex).CharactersEffect : CharactersEffect();
}

// An invalid index gives 0, which is also the page time of a new item, so the result cannot tell
// the two apart.
int CWindowDataContainer::getPageTime(int iIndex) const
{
    return isValidIndex(iIndex) ? m_listPlayItem.at(iIndex).pageTime : 0;
}

std::string CWindowDataContainer::getSwitchEffect(int iIndex) const
{
    return isValidIndex(iIndex) ? m_listPlayItem.at(iIndex).switchEffect : std::string();
}

CWindowDataContainer::CharactersEffect CWindowDataContainer::getSelectedCharactersEffect() const
{
    return getCharactersEffect(firstSelectedIndex());
}

// strText stays as the caller passed it when the window is no text window or the item has material
// number 0, as a channel item does.
void CWindowDataContainer::getSelectedDocumentText(QString& strText) const
{
    if (m_enumWindowType != ProgramWindowType::Document)
        return;
    const int iMaterialId = getPlayItem(firstSelectedIndex()).materialNo;
    if (iMaterialId != 0 && !materialStore()->getDocumentTextByID(strText, iMaterialId))
        KEEL_LOG_WARN("The text of document %d of window %d cannot be read.", iMaterialId, m_struWindows.id);
}

// Gives 0 when nothing is selected, even if the list is empty, so the result must pass
// isValidIndex before it is used to read the list. The getters called with it do that.
int CWindowDataContainer::firstSelectedIndex() const
{
    return m_vsSelectedPlayItemIndex.empty() ? 0 : m_vsSelectedPlayItemIndex.front();
}

void CWindowDataContainer::setSelectedPlayItems(const std::vector<int>& vsSelectedPlayItemIndex)
{
    // The order counts in this comparison: {1, 2} and {2, 1} are different selections.
    if (vsSelectedPlayItemIndex == m_vsSelectedPlayItemIndex)
        return;
    // The empty tests come first because front() must not be called on an empty vector.
    const bool bFirstChanged = vsSelectedPlayItemIndex.empty() || m_vsSelectedPlayItemIndex.empty() ||
        vsSelectedPlayItemIndex.front() != m_vsSelectedPlayItemIndex.front();
    m_vsSelectedPlayItemIndex = vsSelectedPlayItemIndex;
    // Going from {1, 2} to {1, 3} keeps the first index, so the picture is not refreshed, but the
    // signal is still sent.
    if (bFirstChanged)
        refreshMaterialPicture();
    emit signalSelectedPlayItemChanged(m_vsSelectedPlayItemIndex);
}

void CWindowDataContainer::setPlayDuration(const PlayDuration& struPlayDuration)
{
    setPlayDuration(m_vsSelectedPlayItemIndex, struPlayDuration);
}

// Invalid indexes are skipped one by one and the valid ones still take the value. No signal is
// sent.
void CWindowDataContainer::setPlayDuration(const std::vector<int>& vsIndexes, const PlayDuration& struPlayDuration)
{
    for (int iIndex : vsIndexes)
        if (isValidIndex(iIndex))
            m_listPlayItem[iIndex].PlayDuration = struPlayDuration;
}

void CWindowDataContainer::setCharactersEffect(const CharactersEffect& struEffect)
{
    setCharactersEffect(m_vsSelectedPlayItemIndex, struEffect);
}

// Replaces the whole effect on any window type, while setCharactersEffectField changes one number
// and needs a text window. The signal goes out once, even when no index was valid.
void CWindowDataContainer::setCharactersEffect(const std::vector<int>& vsIndexes, const CharactersEffect& struEffect)
{
    for (int iIndex : vsIndexes)
        if (isValidIndex(iIndex))
            m_listPlayItem[iIndex].CharactersEffect = struEffect;
    emit signalScrollDirectionChanged(struEffect.scrollDirection);
}

// The member pointer selects which number of the effect is written, so the font size, the two
// colours and the transparency share this loop. The signal is left to the callers.
void CWindowDataContainer::setCharactersEffectField(const std::vector<int>& vsIndexes, int CharactersEffect::*pField,
                                                    int iValue)
{
    // Only text windows show the effect; the signal still goes out, so the
    // pane's controls follow on every window.
    if (m_enumWindowType != ProgramWindowType::Document)
        return;
    for (int iIndex : vsIndexes)
        if (isValidIndex(iIndex))
            m_listPlayItem[iIndex].CharactersEffect.*pField = iValue;
}

void CWindowDataContainer::setCharactersEffectFontSize(int iFontSize)
{
    setCharactersEffectFontSize(m_vsSelectedPlayItemIndex, iFontSize);
}

void CWindowDataContainer::setCharactersEffectFontSize(const std::vector<int>& vsIndexes, int iFontSize)
{
    setCharactersEffectField(vsIndexes, &CharactersEffect::fontSize, iFontSize);
    emit signalCharactersEffectFontSizeChanged(iFontSize);
}

void CWindowDataContainer::setCharactersEffectFontColor(int iFontColor)
{
    setCharactersEffectFontColor(m_vsSelectedPlayItemIndex, iFontColor);
}

void CWindowDataContainer::setCharactersEffectFontColor(const std::vector<int>& vsIndexes, int iFontColor)
{
    setCharactersEffectField(vsIndexes, &CharactersEffect::FontColor, iFontColor);
    emit signalCharactersEffectFontColorChanged(iFontColor);
}

void CWindowDataContainer::setCharactersEffectBgColor(int iBackgroundColor)
{
    setCharactersEffectBgColor(m_vsSelectedPlayItemIndex, iBackgroundColor);
}

void CWindowDataContainer::setCharactersEffectBgColor(const std::vector<int>& vsIndexes, int iBackgroundColor)
{
    setCharactersEffectField(vsIndexes, &CharactersEffect::BackColor, iBackgroundColor);
    emit signalCharactersEffectBgColorChanged(iBackgroundColor);
}

void CWindowDataContainer::setCharactersEffectBgTransparent(int iBackgroundTransparent)
{
    setCharactersEffectBgTransparent(m_vsSelectedPlayItemIndex, iBackgroundTransparent);
}

void CWindowDataContainer::setCharactersEffectBgTransparent(const std::vector<int>& vsIndexes,
                                                            int iBackgroundTransparent)
{
    setCharactersEffectField(vsIndexes, &CharactersEffect::backTransparent, iBackgroundTransparent);
    emit signalCharactersEffectBgTransparentChanged(iBackgroundTransparent);
}

void CWindowDataContainer::setPageTime(int iPageTime)
{
    setPageTime(m_vsSelectedPlayItemIndex, iPageTime);
}

void CWindowDataContainer::setPageTime(const std::vector<int>& vsIndexes, int iPageTime)
{
    for (int iIndex : vsIndexes)
        if (isValidIndex(iIndex))
            m_listPlayItem[iIndex].pageTime = iPageTime;
}

void CWindowDataContainer::setSwitchEffect(const std::string& strSwitchEffect)
{
    setSwitchEffect(m_vsSelectedPlayItemIndex, strSwitchEffect);
}

void CWindowDataContainer::setSwitchEffect(const std::vector<int>& vsIndexes, const std::string& strSwitchEffect)
{
    for (int iIndex : vsIndexes)
        if (isValidIndex(iIndex))
            m_listPlayItem[iIndex].switchEffect = strSwitchEffect;
}

} // namespace Canvasmith
