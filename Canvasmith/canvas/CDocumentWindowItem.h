// The canvas item of a text window. It shows the text of the window's
// selected play item in an in-place editor (multi-line while the text
// scrolls up or down, single-line otherwise) and stores every committed edit
// in that play item's text material; the first key typed into a new text
// window creates the material and the play item. A new window starts
// editing with the keyboard focus; one built for a stored window starts
// not editing, so presses select and move it. A text that cannot be stored
// shows a toast and is tried again at the next commit. GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

#include <string>
#include <vector>

class QLineEdit;

namespace Canvasmith {

class CPlainTextEdit;
class CTextWindowProxyWidget;

class CDocumentWindowItem : public CNormalWindowItem
{
    Q_OBJECT
public:
    explicit CDocumentWindowItem(const std::weak_ptr<CWindowDataContainer>& model);
    ~CDocumentWindowItem() override;

    // Commits a running edit in the current editor mode.
    void finishEditing();
    // Commits a running edit and leaves editing: the editor gives up the
    // keyboard and presses select and move the window again.
    void endEditing();
    // The base write, then the editor host is refitted.
    void writeRectToModel(const QRectF& rect) override;

    bool isEditing() const;
    bool isSingleLine() const;
    CPlainTextEdit* plainTextEdit() const { return m_pPlainTextEdit; }
    QLineEdit* lineEdit() const { return m_pLineEdit; }
    CTextWindowProxyWidget* proxy() const { return m_pProxyWidget; }

public slots:
    void onTextChanged();
    void onEditingFinished();
    void onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex);
    void onFontSizeChanged(int iFontSize);
    void onFontColorChanged(int iFontColor);
    void onBgColorChanged(int iBackgroundColor);
    void onBgTransparentChanged(int iBackgroundTransparent);
    void onItemRectChanged();
    void onItemScrollChanged(const std::string& strScrollDirection);
    void onSingleEditingFinished();

protected:
    bool sceneEventFilter(QGraphicsItem* pWatched, QEvent* pEvent) override;

private:
    void fitHost();
    void applyBackground();
    void startEditing();
    // Stores the text into the selected play item's material; false (with
    // a toast) when the store refused it.
    void commit(const QString& strText);
    static void showStoreFailure();

    CTextWindowProxyWidget* m_pProxyWidget = nullptr;
    CPlainTextEdit* m_pPlainTextEdit = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    bool m_bNewText = false;
    int m_enumScrollDirection = 1;
    QString m_qstrText; // the text shown or last stored
    std::vector<int> m_vsPlayItemSelection;
    int m_iBackgroundTransparent = 0;
    int m_iBackgroundColor = 0;
};

} // namespace Canvasmith
