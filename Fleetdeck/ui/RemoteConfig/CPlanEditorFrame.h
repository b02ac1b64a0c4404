#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

#include <vector>

namespace Fleetdeck {

// What the device page uses of its three plan editors (power, volume and
// input-source plans): the terminals a plan is read from (the first) and
// written to (all), and the read after the editor slid in. This is their
// page-facing part only, with a title row; the editors proper take its
// place. GUI thread.
class CPlanEditorFrame : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    CPlanEditorFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent, const QString& strObjectName);
    ~CPlanEditorFrame() override;

    void setDeviceIdList(const std::vector<unsigned int>& vecDeviceIds);
    const std::vector<unsigned int>& deviceIdList() const { return m_vecDeviceIds; }
    // How many reads the page asked for.
    int readCount() const { return m_iReads; }

public slots:
    void onGetData();

private:
    std::vector<unsigned int> m_vecDeviceIds;
    int m_iReads = 0;
};

} // namespace Fleetdeck
