#pragma once
#include <QStyledItemDelegate>

namespace Datacourt {

// Draws the rows of the material list. A row named by its words (a typed
// text, kNamedByWordsRole) that does not fit its column is cut after its
// last whole word that fits, with an ellipsis; other names keep the view's
// own elision (file names keep their suffix). GUI thread.
class MaterialNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Item data: true for a row whose name is made of words.
    static constexpr int kNamedByWordsRole = Qt::UserRole + 300;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // strText cut after its last whole word that fits dRoom pixels, with an
    // ellipsis; whole when it fits; cut between letters when not even its
    // first word fits.
    static QString elideAtWord(const QFontMetricsF& metrics, const QString& strText, qreal dRoom);
};

} // namespace Datacourt
