// The "COvixStyle" style plug-in, built as a static Qt plug-in inside the
// library and registered when the library is loaded (compiled with
// QT_STATICPLUGIN and without the precompiled header, see CMakeLists.txt).
#include <Loomkit/COvixStyle.h>

#include <QStylePlugin>
#include <QtPlugin>

namespace Loomkit {

class COvixStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "COvixStylePlugin.json")
public:
    QStyle* create(const QString& strKey) override
    {
        if (strKey.compare(QLatin1String("COvixStyle"), Qt::CaseInsensitive) == 0)
            return new COvixStyle();
        return nullptr;
    }
};

} // namespace Loomkit

#include "COvixStylePlugin.moc"

Q_IMPORT_PLUGIN(COvixStylePlugin)
