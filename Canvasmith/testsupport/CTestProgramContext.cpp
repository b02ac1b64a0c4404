/*
 * Holds the answers a test gives it and hands them back through the context interface. It is
 * registered as the current context for exactly its own lifetime. Tests either set the answers one
 * by one or let setProgram fill in the capability and window sizes from the capability list.
 */
#include "CTestProgramContext.h"

#include "model/CapabilityManager.h"

namespace Canvasmith {

CTestProgramContext::CTestProgramContext()
{
    registerCurrentProgramContext(this);
}

CTestProgramContext::~CTestProgramContext()
{
    unregisterCurrentProgramContext(this);
}

bool CTestProgramContext::setProgram(const std::string& strProgramType, int nWidth, int nHeight)
{
    Datacourt::CoordinateTransformationParam param;
    param.programWidth = nWidth;
    param.programHeight = nHeight;
    setCoordinateTransformation(std::make_shared<Datacourt::CCoordinateTransformation>(param));
    for (const auto& cap : CapabilityManager::Instance()->getProgramDynamicCap().ProgramCapList) {
        if (cap.programType != strProgramType)
            continue;
        for (const auto& winCap : cap.WinCapList) {
            // One equal side is enough: a request for 1920 x 1080 also takes an entry of 1920 x
            // 1200 if that comes first.
            if (winCap.BaseRes.resWidth == nWidth || winCap.BaseRes.resHeight == nHeight) {
                m_programCap = cap;
                m_sizes = winCap.WinSizeList;
                return true;
            }
        }
        // Later entries of the same type are not searched.
        return false;
    }
    return false;
}

void CTestProgramContext::setCoordinateTransformation(
    std::shared_ptr<Datacourt::CCoordinateTransformation> pTransformation)
{
    m_pTransformation = std::move(pTransformation);
}

void CTestProgramContext::setOtherPageDataContainers(const std::vector<std::shared_ptr<CPageDataContainer>>& vecPages)
{
    m_vecOtherPages = vecPages;
}

std::weak_ptr<Datacourt::CCoordinateTransformation> CTestProgramContext::getCoordinateTransformation() const
{
    return m_pTransformation;
}

void CTestProgramContext::getOtherPageDataContainers(std::vector<std::shared_ptr<CPageDataContainer>>& vecPages) const
{
    // Appends, so whatever the caller's vector already holds stays in front.
    vecPages.insert(vecPages.end(), m_vecOtherPages.begin(), m_vecOtherPages.end());
}

} // namespace Canvasmith
