// A sub-window that shows a picture stretched over it: the clock face, the
// people icon, the mask and temperature icons. The picture is loaded once
// per path. GUI thread.
#pragma once
#include "canvas/CSubWindowBaseItem.h"

#include <QPixmap>

namespace Canvasmith {

class CInnerImageItem : public CSubWindowBaseItem
{
    Q_OBJECT
public:
    enum
    {
        Type = 3
    };

    CInnerImageItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                    CContainSubWindowBaseItem* pParent);

    void setImagePath(const QString& strPath);
    QString getImagePath() const { return m_strImagePath; }

    bool isItemVisible() const override { return isVisible(); }
    int type() const override { return Type; }
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

private:
    QString m_strImagePath;
    QPixmap m_pixmap; // the picture of m_strImagePath; null when it does not load
};

} // namespace Canvasmith
