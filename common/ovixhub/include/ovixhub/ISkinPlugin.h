#pragma once
#include <QtCore/qfactoryinterface.h>
#include <QtPlugin>

namespace ovixhub {

// Interface of a skin plug-in in the "skins" folder. The host only asks
// for keys(): the skin names the plug-in answers to (case-sensitive).
class ISkinPlugin : public QFactoryInterface
{
public:
    // Reserved; skins answer true.
    virtual bool apply(void* target) = 0;
};

} // namespace ovixhub

#define ISkinPlugin_iid "com.ISkinPlugin/1.1"
Q_DECLARE_INTERFACE(ovixhub::ISkinPlugin, ISkinPlugin_iid)
