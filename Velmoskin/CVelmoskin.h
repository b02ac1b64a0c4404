// The client's skin plug-in, found by the main program's skin loader in
// <program folder>/skins under the key "Velmoskin". Its library carries the
// client's pictures and style sheets under ":/Velmo/" in twelve resource
// collections that the resource system holds exactly while the library is
// loaded; the object itself owns nothing, loads nothing and applies nothing.
// Any thread.
#pragma once
#include <ovixhub/ISkinPlugin.h>

#include <QObject>

namespace Velmoskin {

class CVelmoskin : public QObject, public ovixhub::ISkinPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velmoskin" FILE "Velmoskin.json")
    Q_INTERFACES(ovixhub::ISkinPlugin : QFactoryInterface)
public:
    explicit CVelmoskin(QObject* parent = nullptr);

    // Exactly {"Velmoskin"}; hosts compare case-sensitively.
    QStringList keys() const override;
    // Reserved by the interface: true, the target is not looked at.
    bool apply(void* target) override;
};

} // namespace Velmoskin
