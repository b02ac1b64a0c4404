#pragma once
#include <QFrame>
#include <QPixmap>
#include <QString>

namespace Velmora {

// Base of every page the main window shows in its page area. A page has an
// id (7 device management, 8 hologram content, 9 Control Panel, 10 release
// management), a translated title used as tab text, a tab icon and a hook
// that returns it to its default view each time its tab becomes current.
// GUI thread only.
class CBaseFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CBaseFrame(QWidget* parent = nullptr);
    ~CBaseFrame() override;

    virtual int GetFrameID() = 0;
    virtual QString GetFrameTitle() = 0;
    virtual QPixmap GetFramePixmap() = 0;
    virtual void OnFrameActivated() = 0;
};

} // namespace Velmora
