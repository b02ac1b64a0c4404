// Skin plug-in of the toolkit's black-and-red look. The client's skin loader
// asks the root object for "org.qt-project.Qt.QFactoryInterface" and keeps
// the plug-in whose keys() hold the wanted key; the look itself is the
// toolkit's style sheets, so the plug-in carries no resources of its own.
#pragma once
#include <QObject>
#include <QtCore/qfactoryinterface.h>

namespace Loomkit {

class CLoomkitBlackRedSkin : public QObject, public QFactoryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.ISkinPlugin/1.1" FILE "LoomkitBlackRedSkin.json")
    Q_INTERFACES(QFactoryInterface)
public:
    QStringList keys() const override;
};

} // namespace Loomkit
