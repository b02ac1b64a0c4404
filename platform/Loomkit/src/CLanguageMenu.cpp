#include <Loomkit/CLanguageMenu.h>

#include <QActionGroup>
#include <QPainter>
#include <QPainterPath>

namespace Loomkit {

namespace {

// The size of a language picture when none could be read.
constexpr int kPictureSize = 24;

// The checked state of a language picture: the picture with a green check
// badge at its lower right, so the language in effect shows at a glance.
QPixmap CheckedPicture(const QPixmap& picture)
{
    QPixmap checked(picture.size().isEmpty() ? QSize(kPictureSize, kPictureSize) : picture.size());
    checked.fill(Qt::transparent);
    QPainter painter(&checked);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, picture);
    const qreal rBadge = checked.height() * 0.26;
    const QPointF centre(checked.width() - rBadge - 0.5, checked.height() - rBadge - 0.5);
    painter.setPen(QPen(QColor(0x1E, 0x20, 0x23), 1.2));
    painter.setBrush(QColor(0x3F, 0xA3, 0x5B));
    painter.drawEllipse(centre, rBadge, rBadge);
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-rBadge * 0.5, 0));
    tick.lineTo(centre + QPointF(-rBadge * 0.1, rBadge * 0.4));
    tick.lineTo(centre + QPointF(rBadge * 0.55, -rBadge * 0.4));
    painter.setPen(QPen(Qt::white, qMax(1.4, rBadge * 0.32), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    return checked;
}

} // namespace

CLanguageMenu::CLanguageMenu(QWidget* pParent) : CLanguageMenu(QString(), pParent)
{
}

CLanguageMenu::CLanguageMenu(const QString& strTitle, QWidget* pParent) : CMenu(strTitle, pParent)
{
    m_pGroup = new QActionGroup(this);
    m_pGroup->setExclusive(true);
}

QAction* CLanguageMenu::AddLanguageAction(const QString& strPicture, const QVariant& data, const QString& strText)
{
    const QPixmap picture(strPicture);
    QIcon icon;
    for (QIcon::Mode eMode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(picture, eMode, QIcon::Off);
        icon.addPixmap(CheckedPicture(picture), eMode, QIcon::On);
    }
    QAction* pAction = addAction(icon, strText);
    pAction->setCheckable(true);
    pAction->setData(data);
    m_pGroup->addAction(pAction);
    return pAction;
}

QActionGroup* CLanguageMenu::GetActionGroup() const
{
    return m_pGroup;
}

} // namespace Loomkit
