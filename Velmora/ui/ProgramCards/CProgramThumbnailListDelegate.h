#pragma once
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

#include <array>

namespace Velmora {

// Paints one program card from the roles of the program list model (name,
// resolution word, type, time, thumbnail path, the five operation pixmaps
// and texts, check state), shows tooltips for the parts of a card and turns
// clicks on its five operation buttons into signals carrying the program
// id (role 259). A program without a screenshot shows a stand-in picture of
// its resolution. The card size is set by the card container whenever it is
// resized; every box of the card follows it. GUI thread only.
class CProgramThumbnailListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Card operations, in button order.
    enum EButton
    {
        ButtonEdit = 0,
        ButtonPreview,
        ButtonCutin,
        ButtonRelease,
        ButtonSetDefault,
        ButtonCount
    };

    explicit CProgramThumbnailListDelegate(QObject* parent = nullptr);
    ~CProgramThumbnailListDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The card size, whatever the item.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Stores the card size and recomputes the boxes of a card.
    void setCardSize(int nWidth, int nHeight);
    QSize cardSize() const { return m_sizeCard; }
    // A button's box relative to the card's top-left corner.
    QRect buttonRect(int nButton) const;

signals:
    // Left-button release on a button, or (edit) a double click on the card.
    void signalEditProgram(int iProgramID);
    void signalPreviewProgram(int iProgramID);
    void signalCutinProgram(int iProgramID);
    void signalQuickReleaseProgram(int iProgramID);
    void signalSetDefaultProgram(int iProgramID);

private:
    // "<number>-<name>-<resolution word>".
    static QString titleText(const QModelIndex& index);
    // The modification time as a card shows it ("yyyy-MM-dd HH:mm:ss").
    static QString timeText(const QModelIndex& index);
    // Where a picture of that size goes on the card: the thumbnail box's height, centred.
    QRect pictureBox(const QRect& rectCard, const QSize& sizePicture) const;
    void paintThumbnail(QPainter* painter, const QRect& rectCard, const QModelIndex& index) const;
    void paintStandIn(QPainter* painter, const QRect& rectCard, const QSize& sizeProgram) const;
    void emitButton(int nButton, int idProgram);

    QSize m_sizeCard;
    QRect m_rectThumbnail;
    QRect m_rectType;
    QRect m_rectTime;
    QRect m_rectButtonBar;
    std::array<QRect, ButtonCount> m_rectButtons;
};

} // namespace Velmora
