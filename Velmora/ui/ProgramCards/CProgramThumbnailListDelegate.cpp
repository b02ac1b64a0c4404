/*
 * Draws program cards for an item view and handles the mouse and the tooltips on them.
 * setCardSize() turns a card size into boxes relative to the card's top-left corner; paint(),
 * editorEvent() and helpEvent() shift those same boxes to the item's position, so what is drawn,
 * clicked and explained stays lined up. Texts, pictures and the program id are read from the model
 * when needed, and no state is kept per item. Thumbnails come from a shared image accessor. A
 * button hit leaves through emitButton() as a signal with the program id.
 */
#include "CProgramThumbnailListDelegate.h"
#include "logical/Common/ShownTime.h"
#include "logical/Common/VisibleText.h"

#include "ui/ProgramBrowser/CProgramListModel.h"

#include <Datacourt/CImageAccessor.h>
#include <Keel/CSingleton.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace Velmora {

namespace Roles = ProgramListRole;

namespace {

const QRect kTitleRect(8, 8, 148, 20);
constexpr int kButtonSize = 24;
constexpr int kButtonStep = 31; // 24 wide plus a gap of 7
constexpr int kFirstButtonX = 12;

// setCardSize() measures the time with this font and paint() draws with it. Both have to use the
// same one, or the time box would no longer fit its text.
QFont cardFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    return font;
}

void drawElided(QPainter* painter, const QRect& rect, int nFlags, const QString& strText)
{
    // Measures with the painter's current font, so the font has to be set before the call. Text
    // that fits is drawn unchanged.
    painter->drawText(rect, nFlags, painter->fontMetrics().elidedText(strText, Qt::ElideRight, rect.width()));
}

Datacourt::CImageAccessor* imageCache()
{
    return Keel::CSingleton<Datacourt::CImageAccessor>::Instance();
}

} // namespace

CProgramThumbnailListDelegate::CProgramThumbnailListDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // Gives every box a value before the first resize; sizeHint() returns this size until the
    // container sets another.
    setCardSize(233, 188);
}

CProgramThumbnailListDelegate::~CProgramThumbnailListDelegate() = default;

void CProgramThumbnailListDelegate::setCardSize(int nWidth, int nHeight)
{
    m_sizeCard = QSize(nWidth, nHeight);
    // The default card of 233 by 188 gets a thumbnail box of 225 by 124 at (4, 32), between the
    // title and the bottom line.
    m_rectThumbnail = QRect(4, 32, nWidth - 8, nHeight - 64);
    // The time box holds a whole time in the card font; the type takes the rest.
    const QFontMetrics metrics(cardFont());
    // The floor of 90 applies when the time measures less than 88. If it measures 114, the box is
    // 116 wide and starts at 233 - 4 - 116 = 113 on the default card; the type then gets 113 - 12
    // = 101 pixels from x 8 and stops 4 pixels short of the time.
    const int nTimeWidth = qMax(90, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 2);
    m_rectTime = QRect(nWidth - 4 - nTimeWidth, nHeight - 24, nTimeWidth, 20);
    m_rectType = QRect(8, nHeight - 24, qMax(0, m_rectTime.left() - 4 - 8), 20);
    // The bar lies over the lowest 32 rows of the thumbnail box. On the default card it starts at
    // y 124, with the buttons at y 130 and x 12, 43, 74, 105 and 136.
    m_rectButtonBar = QRect(4, nHeight - 64, nWidth - 8, 32);
    for (int i = 0; i < ButtonCount; ++i)
        m_rectButtons[i] = QRect(kFirstButtonX + i * kButtonStep, nHeight - 58, kButtonSize, kButtonSize);
}

QRect CProgramThumbnailListDelegate::buttonRect(int nButton) const
{
    // A number outside the enum's buttons gives a null rectangle, which contains no point.
    return nButton >= 0 && nButton < ButtonCount ? m_rectButtons[nButton] : QRect();
}

QSize CProgramThumbnailListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The view asks for this while laying out, so a new size takes effect only after another
    // layout, as updateCardSize() of the container requests.
    return m_sizeCard;
}

QString CProgramThumbnailListDelegate::titleText(const QModelIndex& index)
{
    // The browser's running number, as the list view shows it; the place on
    // the page until the browser has numbered the rows.
    const QVariant number = index.data(Roles::RowNumber);
    // Name and resolution are filled in by one arg() call, so a name containing "%3" is shown as
    // it is and not replaced by the resolution. An unnumbered first row starts with "1-".
    return QStringLiteral("%1-%2-%3")
        .arg(number.isValid() ? number.toInt() : index.row() + 1)
        .arg(VisibleText(index.data(Roles::Name).toString()), index.data(Roles::Resolution).toString());
}

QString CProgramThumbnailListDelegate::timeText(const QModelIndex& index)
{
    return ShownTime(index.data(Roles::ModTime).toString());
}

// Paints from back to front: the hover bar has to follow the thumbnail because it covers its lower
// part, and the check box comes last so that nothing of the card hides it.
void CProgramThumbnailListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QRect rectCard = option.rect;
    const QPoint origin = rectCard.topLeft();
    painter->save();
    painter->fillRect(rectCard, QColor(QStringLiteral("#3D4045")));
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(QColor(QStringLiteral("#F5252C")), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        // A 2-pixel pen reaches one pixel to each side of its line, so the rectangle is set one
        // pixel in to keep the frame inside the card.
        painter->drawRect(rectCard.left() + 1, rectCard.top() + 1, rectCard.width() - 2, rectCard.height() - 2);
    }
    painter->setFont(cardFont());
    painter->setPen(QPen(QColor(QStringLiteral("#E6E6E6")), 1));
    drawElided(painter, kTitleRect.translated(origin), Qt::AlignLeft | Qt::AlignVCenter, titleText(index));

    paintThumbnail(painter, rectCard, index);

    if (option.state & QStyle::State_MouseOver) {
        QColor shade(Qt::black);
        shade.setAlphaF(0.7);
        painter->fillRect(m_rectButtonBar.translated(origin), shade);
        // The button index is added to the first pixmap role, so the five roles have to be
        // consecutive and in EButton order.
        for (int i = 0; i < ButtonCount; ++i)
            painter->drawPixmap(m_rectButtons[i].translated(origin),
                                index.data(Roles::EditPixmap + i).value<QPixmap>());
    }

    painter->setPen(QPen(QColor(QStringLiteral("#B3B3B3")), 1));
    drawElided(painter, m_rectType.translated(origin), Qt::AlignLeft | Qt::AlignVCenter,
               index.data(Roles::Type).toString());
    drawElided(painter, m_rectTime.translated(origin), Qt::AlignRight | Qt::AlignVCenter, timeText(index));
    // Hands the painter to the standard painting as the view passed it, without the card's font
    // and pen.
    painter->restore();

    // The standard painting adds the check box of the check-state role. The
    // card is its own background: the style's (or style sheet's) hover and
    // selection washes would cover it, and the red frame marks the selection.
    QStyleOptionViewItem standard(option);
    standard.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, standard, index);
}

QRect CProgramThumbnailListDelegate::pictureBox(const QRect& rectCard, const QSize& sizePicture) const
{
    // As wide as the picture at the box height, 4 pixels clear on each side.
    QRect box = m_rectThumbnail;
    // Divides by the picture's height, so callers must pass a height above zero. On the default
    // card 1920 by 1080 gives 1920 * 124 / 1080 = 220, less 8 is 212; 1920 by 540 gives 440, more
    // than the card's 233, and is held to 225.
    const int nWidth = static_cast<int>(double(sizePicture.width()) * box.height() / sizePicture.height());
    box.setWidth(nWidth > rectCard.width() ? rectCard.width() - 8 : nWidth - 8);
    // Catches pictures at most 8 pixels wide at the box height, and cards too low to leave the
    // thumbnail box any height.
    if (box.width() <= 0)
        return QRect();
    box.moveCenter(rectCard.center());
    box.moveLeft(rectCard.left() + rectCard.width() / 2 - box.width() / 2);
    return box;
}

void CProgramThumbnailListDelegate::paintThumbnail(QPainter* painter, const QRect& rectCard,
                                                   const QModelIndex& index) const
{
    const QString strPath = index.data(Roles::Thumbnail).toString();
    // The picture at factor 1.0 supplies the shape for pictureBox(); the second request below uses
    // the factor that fits the box.
    const QImage& picture = imageCache()->getImage(strPath, 1.0);
    if (picture.isNull()) {
        paintStandIn(painter, rectCard, index.data(Roles::PixelSize).toSize());
        return;
    }
    const QRect box = pictureBox(rectCard, picture.size());
    if (box.isEmpty())
        return;
    // A box 212 wide and a picture 1920 wide give a factor of about 0.11. drawImage() stretches
    // the result to the box, so a rounded size still fills it.
    const QImage& scaled = imageCache()->getImage(strPath, double(box.width()) / picture.width());
    painter->drawImage(box, scaled);
}

void CProgramThumbnailListDelegate::paintStandIn(QPainter* painter, const QRect& rectCard,
                                                 const QSize& sizeProgram) const
{
    // A program saved without a screenshot: a screen of the program's shape
    // that names its resolution.
    if (sizeProgram.width() <= 0 || sizeProgram.height() <= 0)
        return;
    const QRect box = pictureBox(rectCard, sizeProgram);
    if (box.isEmpty())
        return;
    painter->fillRect(box, QColor(QStringLiteral("#2A2C30")));
    painter->setPen(QPen(QColor(QStringLiteral("#5A5E66")), 1));
    painter->setBrush(Qt::NoBrush);
    // With a 1-pixel pen drawRect() covers one pixel more than the rectangle's width and height,
    // so it is made one smaller to stay on the fill.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->setPen(QColor(QStringLiteral("#8C9099")));
    // A narrow (portrait) box takes the height on a second line.
    const QRect rectText = box.adjusted(2, 0, -2, 0);
    QString strText = QStringLiteral("%1*%2").arg(sizeProgram.width()).arg(sizeProgram.height());
    if (painter->fontMetrics().horizontalAdvance(strText) > rectText.width())
        strText = QStringLiteral("%1*\n%2").arg(sizeProgram.width()).arg(sizeProgram.height());
    painter->drawText(rectText, Qt::AlignCenter, strText);
}

void CProgramThumbnailListDelegate::emitButton(int nButton, int idProgram)
{
    // A new operation needs an EButton entry and a case here, a pixmap and a text role, and a line
    // in the list of helpEvent().
    switch (nButton) {
    case ButtonEdit: emit signalEditProgram(idProgram); break;
    case ButtonPreview: emit signalPreviewProgram(idProgram); break;
    case ButtonCutin: emit signalCutinProgram(idProgram); break;
    case ButtonRelease: emit signalQuickReleaseProgram(idProgram); break;
    case ButtonSetDefault: emit signalSetDefaultProgram(idProgram); break;
    default: break;
    }
}

bool CProgramThumbnailListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The cast gives null for events other than mouse events, which then go straight to the base
    // class.
    const auto* pMouse = dynamic_cast<QMouseEvent*>(event);
    if (pMouse && pMouse->button() == Qt::LeftButton && index.isValid()) {
        const int idProgram = index.data(Roles::Id).toInt();
        if (event->type() == QEvent::MouseButtonRelease) {
            for (int i = 0; i < ButtonCount; ++i) {
                // The boxes are 24 wide at steps of 31 and don't overlap, so the first hit is the
                // only one.
                if (m_rectButtons[i].translated(option.rect.topLeft()).contains(pMouse->pos())) {
                    emitButton(i, idProgram);
                    break;
                }
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit signalEditProgram(idProgram);
        }
    }
    // The base class gets the event even after a button hit; it is what toggles the check box on a
    // click.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CProgramThumbnailListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                              const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QPoint origin = option.rect.topLeft();
    const std::pair<QRect, QString> parts[] = {
        {kTitleRect, titleText(index)},
        {m_rectType, index.data(Roles::Type).toString()},
        {m_rectTime, timeText(index)},
        {m_rectButtons[0], index.data(Roles::EditText + 0).toString()},
        {m_rectButtons[1], index.data(Roles::EditText + 1).toString()},
        {m_rectButtons[2], index.data(Roles::EditText + 2).toString()},
        {m_rectButtons[3], index.data(Roles::EditText + 3).toString()},
        {m_rectButtons[4], index.data(Roles::EditText + 4).toString()},
    };
    for (const auto& part : parts) {
        const QRect rect = part.first.translated(origin);
        if (rect.contains(event->pos())) {
            // Shows the full text where the card may have cut it short. Given the part's box, Qt
            // closes the tip once the pointer leaves it; an empty text shows no tip.
            QToolTip::showText(event->globalPos(), part.second, view->viewport(), rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Velmora
