#pragma once
#include <QFrame>

#include <string>

namespace Fleetdeck {

// The LAN discovery panel that the device page docks at its bottom edge.
// This is its page-facing part only: a collapsed strip of fixed height
// that discovers nothing yet; the discovery panel proper takes its place.
// GUI thread.
//
// signalBeExpand(expanded) when the panel expands or collapses (its height
// changes); signalCmsRegisterAddDevice(address) once per discovered
// terminal it registers on this client.
class LanprobeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit LanprobeFrame(QWidget* pParent = nullptr);
    ~LanprobeFrame() override;

    static constexpr int kCollapsedHeight = 52;

signals:
    void signalBeExpand(bool bExpanded);
    void signalCmsRegisterAddDevice(const std::string& strAddress);
};

} // namespace Fleetdeck
