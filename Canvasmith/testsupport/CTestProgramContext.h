// Stand-in for the program area in the editor's tests: a current program
// context whose every answer the test sets. It registers itself when built
// and unregisters when destroyed, as the program area does. GUI thread.
#pragma once
#include "model/ICurrentProgramContext.h"

#include <string>

namespace Canvasmith {

class CTestProgramContext : public ICurrentProgramContext
{
public:
    CTestProgramContext();
    ~CTestProgramContext() override;
    CTestProgramContext(const CTestProgramContext&) = delete;
    CTestProgramContext& operator=(const CTestProgramContext&) = delete;

    // Takes the shipped capabilities of a program of that type and size as
    // the program area will: a transformation to width x height, the first
    // ProgramCap of the type and the first of its WinCaps with an equal side.
    // False (nothing changed but the transformation) when none matches.
    bool setProgram(const std::string& strProgramType, int nWidth, int nHeight);

    void setCoordinateTransformation(std::shared_ptr<Datacourt::CCoordinateTransformation> pTransformation);
    void setWinSizeList(const Skillgrid::TinyCapability::WinSizeList& sizes) { m_sizes = sizes; }
    void setProgramCap(const Skillgrid::TinyCapability::ProgramCap& cap) { m_programCap = cap; }
    void setItemMargin(const QSizeF& margin) { m_itemMargin = margin; }
    void setSnapDistance(double dDistance) { m_dSnapDistance = dDistance; }
    void setAutoAdsorption(bool bOn) { m_bAutoAdsorption = bOn; }
    void setCurrentPageDataContainer(std::shared_ptr<CPageDataContainer> pPage) { m_pCurrentPage = std::move(pPage); }
    void setOtherPageDataContainers(const std::vector<std::shared_ptr<CPageDataContainer>>& vecPages);

    std::weak_ptr<Datacourt::CCoordinateTransformation> getCoordinateTransformation() const override;
    Skillgrid::TinyCapability::WinSizeList getWinSizeList() const override { return m_sizes; }
    Skillgrid::TinyCapability::ProgramCap getProgramCap() const override { return m_programCap; }
    int getMaxWinNum() const override { return m_programCap.maxWinNum; }
    QSizeF getItemMargin() const override { return m_itemMargin; }
    double getSnapDistance() const override { return m_dSnapDistance; }
    bool isAutoAdsorption() const override { return m_bAutoAdsorption; }
    std::shared_ptr<CPageDataContainer> getCurrentPageDataContainer() const override { return m_pCurrentPage; }
    void getOtherPageDataContainers(std::vector<std::shared_ptr<CPageDataContainer>>& vecPages) const override;

private:
    std::shared_ptr<Datacourt::CCoordinateTransformation> m_pTransformation;
    Skillgrid::TinyCapability::WinSizeList m_sizes;
    Skillgrid::TinyCapability::ProgramCap m_programCap;
    QSizeF m_itemMargin{8.0, 8.0};
    double m_dSnapDistance = 10.0;
    bool m_bAutoAdsorption = false;
    std::shared_ptr<CPageDataContainer> m_pCurrentPage;
    std::vector<std::shared_ptr<CPageDataContainer>> m_vecOtherPages;
};

} // namespace Canvasmith
