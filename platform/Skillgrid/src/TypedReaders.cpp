/*
 * Copies parts of a parsed element tree into plain records, working from the outside in.
 * readProgramCap() calls readWinCapList(), which goes through the WinCap and WinSize entries down
 * to readWinMaterialInfo(); readWinList() ends at that same function. Lists keep document order.
 * Nothing here reports an error, so callers check the parse result first, and optional parts are
 * marked by flags.
 */
#include "TypedReaders.h"

namespace Skillgrid {
namespace TinyCapability {

namespace {

WinSize readWinSize(const CapElement& element)
{
    WinSize size;
    size.id = element.child("id").textAsInt();
    size.WinMaterialInfo = readWinMaterialInfo(element.child("WinMaterialInfo"));
    size.maxWinNum = element.child("maxWinNum").textAsInt();
    const CapElement& width = element.child("width");
    // The flag says only that the element is there, not that it has both limits: a width with just
    // a max also sets it.
    size.hasWidth = width.exist;
    size.minWidth = width.min;
    size.maxWidth = width.max;
    const CapElement& height = element.child("height");
    size.hasHeight = height.exist;
    size.minHeight = height.min;
    size.maxHeight = height.max;
    // Without a DefaultSize the two lookups below run on a missing element, so hasDefaultSize must
    // be asked before the numbers are used.
    const CapElement& defaultSize = element.child("DefaultSize");
    size.hasDefaultSize = defaultSize.exist;
    size.defaultWidth = defaultSize.child("defaultWidth").textAsInt();
    size.defaultHeight = defaultSize.child("defaultHeight").textAsInt();
    return size;
}

WinCap readWinCap(const CapElement& element)
{
    WinCap cap;
    cap.id = element.child("id").textAsInt();
    const CapElement& baseRes = element.child("BaseRes");
    cap.BaseRes.exist = baseRes.exist;
    cap.BaseRes.resWidth = baseRes.child("resWidth").textAsInt();
    cap.BaseRes.resHeight = baseRes.child("resHeight").textAsInt();
    for (const CapElement* pSize : element.child("WinSizeList").childrenNamed("WinSize"))
        cap.WinSizeList.push_back(readWinSize(*pSize));
    return cap;
}

} // namespace

WinMaterialInfo readWinMaterialInfo(const CapElement& element)
{
    WinMaterialInfo info;
    info.materialType = element.child("materialType").text;
    info.staticMaterialType = element.child("staticMaterialType").text;
    info.dynamicType = element.child("dynamicType").text;
    info.otherType = element.child("otherType").text;
    return info;
}

WinCapList readWinCapList(const CapElement& winCapList)
{
    WinCapList caps;
    // Only direct WinCap children count; an empty or missing list gives an empty result.
    for (const CapElement* pCap : winCapList.childrenNamed("WinCap"))
        caps.push_back(readWinCap(*pCap));
    return caps;
}

ProgramCap readProgramCap(const CapElement& element)
{
    ProgramCap cap;
    cap.id = element.child("id").textAsInt();
    cap.programType = element.child("programType").text;
    cap.maxPageNum = element.child("maxPageNum").textAsInt();
    cap.maxTotalMaterialNum = element.child("maxTotalMaterialNum").textAsInt();
    cap.maxWinNum = element.child("maxWinNum").textAsInt();
    cap.maxMaterialNum = element.child("maxMaterialNum").textAsInt();
    cap.isSupportTouch = element.child("isSupportTouch").textIsTrue();
    cap.WinCapList = readWinCapList(element.child("WinCapList"));
    return cap;
}

WinList readWinList(const CapElement& element)
{
    WinList list;
    // Size is optional: read it only when hasSize is set, since otherwise it is just the element's
    // initial number.
    list.hasSize = element.hasSize;
    list.size = element.size;
    for (const CapElement* pInfo : element.childrenNamed("WinMaterialInfo"))
        list.WinMaterialInfos.push_back(readWinMaterialInfo(*pInfo));
    return list;
}

} // namespace TinyCapability
} // namespace Skillgrid
