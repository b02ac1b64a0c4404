/*
 * Keeps a multi-line and a single-line editor and shows one at a time through a proxy widget.
 * Model signals load text, font and colours into both editors; typing goes back through
 * onTextChanged() for the first change in a new window and through commit() after that. commit()
 * compares with m_qstrText to skip text that is already stored, and m_bNewText holds back commits
 * from the multi-line editor while the window is new. The multi-line editor's interaction flags
 * are the editing state in both modes, and sceneEventFilter() reads them to send mouse events to
 * the editor or to the window.
 */
#include "canvas/CDocumentWindowItem.h"

#include "canvas/CPlainTextEdit.h"
#include "canvas/CTextWindowProxyWidget.h"
#include "model/DataLibrary.h"
#include "model/ICurrentProgramContext.h"
#include "model/ScrollDirection.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/ColorConvert.h>
#include <Keel/CLog.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitWindow.h>

#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>

namespace Canvasmith {

namespace {

// Only the size differs from the base font. The size is raised to at least 1 because QFont rejects
// a pixel size of 0 or less: 0 and -5 both become 1.
void setPixelSize(QWidget* pWidget, const QFont& base, int iPixelSize)
{
    QFont font = base;
    font.setPixelSize(qMax(1, iPixelSize));
    pWidget->setFont(font);
}

// Up and Down need several lines; every other direction value counts as single-line.
bool isMultiLine(int iScrollDirection)
{
    return iScrollDirection == ScrollDirection::Up || iScrollDirection == ScrollDirection::Down;
}

} // namespace

CDocumentWindowItem::CDocumentWindowItem(const std::weak_ptr<CWindowDataContainer>& model)
    : CNormalWindowItem(model, nullptr)
{
    m_pProxyWidget = new CTextWindowProxyWidget(this);
    m_pPlainTextEdit = new CPlainTextEdit();
    m_pPlainTextEdit->setWindowFlags(m_pPlainTextEdit->windowFlags() | Qt::SubWindow);
    m_pPlainTextEdit->setFrameShape(QFrame::NoFrame);
    m_pPlainTextEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pPlainTextEdit->clear();
    m_pPlainTextEdit->setPlaceholderText(QObject::tr("Please input text"));
    setPixelSize(m_pPlainTextEdit, m_pPlainTextEdit->font(), 50);
    // The proxy now owns this editor. The line edit created below has no parent and stays the
    // item's own until it is embedded.
    m_pProxyWidget->setWidget(m_pPlainTextEdit);
    connect(m_pPlainTextEdit, &CPlainTextEdit::signalEditingFinished, this, &CDocumentWindowItem::onEditingFinished);
    // Sends the proxy's events through sceneEventFilter() first. Without it a press would reach
    // the editor and could not select or move the window.
    setFiltersChildEvents(true);

    m_pLineEdit = new QLineEdit();
    m_pLineEdit->setWindowFlags(m_pLineEdit->windowFlags() | Qt::SubWindow);
    m_pLineEdit->setPlaceholderText(QObject::tr("Please input text"));
    m_pLineEdit->clear();
    m_pLineEdit->setFrame(false);
    setPixelSize(m_pLineEdit, m_pLineEdit->font(), 50);
    m_pLineEdit->hide();
    connect(m_pLineEdit, &QLineEdit::editingFinished, this, &CDocumentWindowItem::onSingleEditingFinished);

    if (const auto pModel = model.lock()) {
        m_pProxyWidget->setIconShown(!pModel->isFromTemplate()); // the window's delete icon
        // A window without play items is new: its first typed text still has to create the
        // material and the play item.
        m_bNewText = pModel->getPlayItems().isEmpty();
        if (m_bNewText) {
            // A new window takes the keyboard at once; a stored one waits
            // for a double-click, so presses select and move it.
            startEditing();
        } else {
            m_pPlainTextEdit->setTextInteractionFlags(Qt::NoTextInteraction);
        }
        // Connected after the clear() above, so setting up the editor is not taken for typing. In
        // a stored window the first change merely removes this connection again.
        connect(m_pPlainTextEdit, &QPlainTextEdit::textChanged, this, &CDocumentWindowItem::onTextChanged);
        CWindowDataContainer* pWindow = pModel.get();
        connect(pWindow, &CWindowDataContainer::signalSelectedPlayItemChanged, this,
                &CDocumentWindowItem::onSelectedPlayItemChanged);
        connect(pWindow, &CWindowDataContainer::signalCharactersEffectFontSizeChanged, this,
                &CDocumentWindowItem::onFontSizeChanged);
        connect(pWindow, &CWindowDataContainer::signalCharactersEffectFontColorChanged, this,
                &CDocumentWindowItem::onFontColorChanged);
        connect(pWindow, &CWindowDataContainer::signalCharactersEffectBgColorChanged, this,
                &CDocumentWindowItem::onBgColorChanged);
        connect(pWindow, &CWindowDataContainer::signalCharactersEffectBgTransparentChanged, this,
                &CDocumentWindowItem::onBgTransparentChanged);
        connect(pWindow, &CWindowDataContainer::signalScrollDirectionChanged, this,
                &CDocumentWindowItem::onItemScrollChanged);
    }
    // Signal and slot are matched by name at run time, so the compiler does not notice if one of
    // them is renamed.
    connect(this, SIGNAL(signalItemRectChanged()), this, SLOT(onItemRectChanged()));
    fitHost();
}

// The proxy is a child item and is destroyed only by the base destructor, so it can still be asked
// which editor it holds. In multi-line mode that is the plain text edit, and only the line edit is
// deleted here.
CDocumentWindowItem::~CDocumentWindowItem()
{
    // The host deletes the embedded editor; the other one is the item's.
    if (m_pProxyWidget->widget() != m_pLineEdit)
        delete m_pLineEdit;
    if (m_pProxyWidget->widget() != m_pPlainTextEdit)
        delete m_pPlainTextEdit;
}

// Valid for the single-line mode too: a double-click sets these flags on the multi-line editor
// whichever editor is embedded, and onSingleEditingFinished() clears them.
bool CDocumentWindowItem::isEditing() const
{
    return m_pPlainTextEdit->textInteractionFlags() == Qt::TextEditorInteraction;
}

bool CDocumentWindowItem::isSingleLine() const
{
    return !isMultiLine(m_enumScrollDirection);
}

void CDocumentWindowItem::startEditing()
{
    m_pProxyWidget->setCursor(Qt::IBeamCursor);
    m_pProxyWidget->setFocus(Qt::OtherFocusReason);
    m_pPlainTextEdit->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_pPlainTextEdit->setFocus();
}

// Leaves half the margin free on each side. With the fallback margin of 8 by 8, a 200 by 100
// window gets a 192 by 92 proxy, inset by 4.
void CDocumentWindowItem::fitHost()
{
    QSizeF margin(8.0, 8.0);
    if (const ICurrentProgramContext* pContext = currentProgramContext())
        margin = pContext->getItemMargin();
    const QRectF rect =
        boundingRect().adjusted(margin.width() / 2, margin.height() / 2, -margin.width() / 2, -margin.height() / 2);
    // A graphics widget does not shrink below its minimum size, so the minimum is dropped before
    // the geometry is set; otherwise the editor could stick out of a small window.
    m_pProxyWidget->setMinimumSize(0, 0);
    m_pProxyWidget->setGeometry(rect);
}

void CDocumentWindowItem::writeRectToModel(const QRectF& rect)
{
    CNormalWindowItem::writeRectToModel(rect);
    fitHost();
}

void CDocumentWindowItem::finishEditing()
{
    if (isSingleLine())
        onSingleEditingFinished();
    else
        onEditingFinished();
}

void CDocumentWindowItem::endEditing()
{
    finishEditing();
    // Needed for the multi-line mode, where onEditingFinished() only commits; the single-line slot
    // has already cleared the flags.
    m_pPlainTextEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    m_pProxyWidget->clearFocus();
    m_pProxyWidget->setCursor(Qt::ArrowCursor);
}

void CDocumentWindowItem::onItemRectChanged()
{
    fitHost();
}

// Swaps the embedded editor only when the direction changes, and carries the text over in
// m_qstrText. A change from Up to Down also passes through the swap, but ends with the same editor
// embedded.
void CDocumentWindowItem::onItemScrollChanged(const std::string& strScrollDirection)
{
    if (!m_pPlainTextEdit)
        return;
    const int iDirection = ScrollDirection::string2Type(strScrollDirection);
    if (iDirection != m_enumScrollDirection) {
        // What is typed but not committed is stored before the editors swap.
        finishEditing();
        // Takes the old editor out without deleting it, so it can be embedded again later.
        m_pProxyWidget->setWidget(nullptr);
        // Set only after finishEditing(), which uses the old value to choose the editor whose text
        // is committed.
        m_enumScrollDirection = iDirection;
        if (isMultiLine(iDirection)) {
            m_pLineEdit->hide();
            if (m_pPlainTextEdit->isHidden())
                m_pPlainTextEdit->show();
            // Keeps setPlainText() from looking like the first typed text. The connection comes
            // back below only while the window is still new.
            disconnect(m_pPlainTextEdit, &QPlainTextEdit::textChanged, this, &CDocumentWindowItem::onTextChanged);
            m_pPlainTextEdit->setPlainText(m_qstrText);
            m_pProxyWidget->setWidget(m_pPlainTextEdit);
            m_pPlainTextEdit->moveCursor(QTextCursor::End);
            if (m_bNewText)
                connect(m_pPlainTextEdit, &QPlainTextEdit::textChanged, this, &CDocumentWindowItem::onTextChanged);
        } else {
            m_pPlainTextEdit->hide();
            if (m_pLineEdit->isHidden())
                m_pLineEdit->show();
            m_pLineEdit->setText(m_qstrText);
            // Shows a long text from its beginning; after setText() the cursor stands at the end.
            m_pLineEdit->setCursorPosition(0);
            m_pProxyWidget->setWidget(m_pLineEdit);
        }
    }
    // A newly embedded widget brings its own size to the proxy, so the proxy is fitted to the
    // window again.
    fitHost();
}

// Loads the selected play item's text and look into both editors, so a later change of scroll
// direction finds them equal. The window stops being new here, because its text now comes from a
// play item.
void CDocumentWindowItem::onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex)
{
    m_bNewText = false;
    m_vsPlayItemSelection = vsSelectedPlayItemIndex;
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    QString strText;
    pModel->getSelectedDocumentText(strText);
    const QSignalBlocker blocker(m_pPlainTextEdit); // loading is no edit
    m_pPlainTextEdit->setPlainText(strText);
    // Needs no signal blocker: setText() does not emit editingFinished, the only line edit signal
    // connected here.
    m_pLineEdit->setText(strText);
    // Makes the loaded text the reference for commit(), so leaving the editor without a change
    // writes nothing.
    m_qstrText = strText;
    m_pPlainTextEdit->moveCursor(QTextCursor::End);
    const auto effect = pModel->getSelectedCharactersEffect();
    onFontSizeChanged(effect.fontSize);
    m_pLineEdit->setCursorPosition(0);
    onFontColorChanged(effect.FontColor);
    // Assigned directly, so that the next call builds the style sheet once with the new colour and
    // the new alpha together.
    m_iBackgroundTransparent = effect.backTransparent;
    onBgColorChanged(effect.BackColor);
    fitHost();
    // commit() writes only when exactly one play item is selected, so with none or several the
    // editors are disabled.
    const bool bOne = vsSelectedPlayItemIndex.size() == 1;
    m_pPlainTextEdit->setEnabled(bOne);
    m_pLineEdit->setEnabled(bOne);
    update();
}

// Handles the first change only, which is why it disconnects itself at once. Later changes wait
// for onEditingFinished().
void CDocumentWindowItem::onTextChanged()
{
    disconnect(m_pPlainTextEdit, &QPlainTextEdit::textChanged, this, &CDocumentWindowItem::onTextChanged);
    if (!m_bNewText)
        return;
    // Must be false before the closing onEditingFinished(), which returns early for a new window.
    m_bNewText = false;
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    const QString strText = m_pPlainTextEdit->toPlainText();
    const int iMaterial = materialStore()->addTextMaterial(strText);
    if (iMaterial == -1) {
        // The window stays new: the next change tries again.
        KEEL_LOG_ERROR("The text of window %d could not be stored as a material.", getWindowId());
        showStoreFailure();
        m_bNewText = true;
        connect(m_pPlainTextEdit, &QPlainTextEdit::textChanged, this, &CDocumentWindowItem::onTextChanged);
        return;
    }
    m_qstrText = strText;
    pModel->addPlayItem(iMaterial, false);
    // Writes only if the editor's text differs from m_qstrText by now; if "a" was typed and stored
    // as "a", commit() returns at once.
    onEditingFinished();
}

// A new window has no play item to write to; onTextChanged() creates it.
void CDocumentWindowItem::onEditingFinished()
{
    if (m_bNewText)
        return;
    commit(m_pPlainTextEdit->toPlainText());
}

void CDocumentWindowItem::onSingleEditingFinished()
{
    commit(m_pLineEdit->text());
    // Leaving the single-line editor ends editing: presses select and move
    // the window again.
    m_pPlainTextEdit->setTextInteractionFlags(Qt::NoTextInteraction);
}

// May run more than once for one edit, for example on a finish signal and again from endEditing().
// After "ab" is changed to "abc", the first call stores "abc" and records it in m_qstrText, and
// the second finds no difference. A play item with material number 0 is left alone.
void CDocumentWindowItem::commit(const QString& strText)
{
    if (m_vsPlayItemSelection.size() != 1 || strText == m_qstrText)
        return;
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    const int iMaterial = pModel->getPlayItem(m_vsPlayItemSelection.front()).materialNo;
    if (iMaterial == 0)
        return;
    if (!materialStore()->modifyTextMaterial(static_cast<unsigned>(iMaterial), strText)) {
        // Only a stored text counts as stored: the next commit tries again.
        KEEL_LOG_ERROR("The text of material %d could not be rewritten.", iMaterial);
        showStoreFailure();
        return;
    }
    m_qstrText = strText;
}

void CDocumentWindowItem::showStoreFailure()
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        tr("The text could not be saved.") + QLatin1Char('\n') + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo(),
        nullptr, false, false, false, false);
}

void CDocumentWindowItem::onFontSizeChanged(int iFontSize)
{
    setPixelSize(m_pPlainTextEdit, m_pPlainTextEdit->font(), iFontSize);
    // Starts from the multi-line editor's font, already resized, so both editors show the same
    // font.
    setPixelSize(m_pLineEdit, m_pPlainTextEdit->font(), iFontSize);
}

// Colours the selected text, or the whole document when nothing is selected. textCursor() returns
// a copy, so selecting the document on it does not change the selection the user sees.
void CDocumentWindowItem::onFontColorChanged(int iFontColor)
{
    const QColor colour = Datacourt::Int2Color(iFontColor);
    QTextCharFormat format;
    format.setForeground(QBrush(colour));
    QTextCursor cursor = m_pPlainTextEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    {
        const QSignalBlocker blocker(m_pPlainTextEdit); // a colour is no edit
        cursor.mergeCharFormat(format);
    }
    // Gives text typed next the same colour. The line edit has no character formats and takes the
    // colour from its palette.
    m_pPlainTextEdit->mergeCurrentCharFormat(format);
    QPalette palette = m_pLineEdit->palette();
    palette.setColor(QPalette::Text, colour);
    m_pLineEdit->setPalette(palette);
}

// Splits the colour into red, green and blue bytes and uses the transparency value as alpha:
// 0x336699 with 128 gives rgba(51, 102, 153, 128). Both editors get the sheet, so a swap keeps the
// background.
void CDocumentWindowItem::applyBackground()
{
    const QString strSheet = QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
                                 .arg((m_iBackgroundColor >> 16) & 0xFF)
                                 .arg((m_iBackgroundColor >> 8) & 0xFF)
                                 .arg(m_iBackgroundColor & 0xFF)
                                 .arg(m_iBackgroundTransparent);
    m_pPlainTextEdit->setStyleSheet(strSheet);
    m_pLineEdit->setStyleSheet(strSheet);
}

void CDocumentWindowItem::onBgColorChanged(int iBackgroundColor)
{
    m_iBackgroundColor = iBackgroundColor;
    applyBackground();
}

void CDocumentWindowItem::onBgTransparentChanged(int iBackgroundTransparent)
{
    m_iBackgroundTransparent = iBackgroundTransparent;
    applyBackground();
}

// Returning true keeps an event from the proxy, and false lets it through. While editing, the
// editor gets everything; otherwise press, move and release go to the window, and a double-click
// starts editing.
bool CDocumentWindowItem::sceneEventFilter(QGraphicsItem* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pProxyWidget)
        return false;
    if (isEditing()) {
        if (pEvent->type() == QEvent::GraphicsSceneHoverEnter)
            m_pProxyWidget->setCursor(Qt::IBeamCursor);
        else if (pEvent->type() == QEvent::GraphicsSceneHoverLeave)
            m_pProxyWidget->setCursor(Qt::ArrowCursor);
        return false;
    }
    m_pProxyWidget->clearFocus();
    // Only mouse events are mouse events: focus and hover events pass here too.
    const auto mouse = [pEvent] { return static_cast<QGraphicsSceneMouseEvent*>(pEvent); };
    switch (pEvent->type()) {
    case QEvent::GraphicsSceneMousePress:
        mousePressEvent(mouse());
        m_pProxyWidget->setCursor(Qt::ArrowCursor);
        return true;
    case QEvent::GraphicsSceneMouseMove:
        // Calls Qt's own handler directly, past any override in the window classes.
        QGraphicsItem::mouseMoveEvent(mouse());
        m_pProxyWidget->setCursor(Qt::ArrowCursor);
        return true;
    case QEvent::GraphicsSceneMouseRelease:
        mouseReleaseEvent(mouse());
        m_pProxyWidget->setCursor(Qt::ArrowCursor);
        return true;
    case QEvent::GraphicsSceneHoverMove: m_pProxyWidget->setCursor(Qt::ArrowCursor); return false;
    case QEvent::GraphicsSceneMouseDoubleClick:
        m_pProxyWidget->setCursor(Qt::IBeamCursor);
        m_pProxyWidget->setFocus(Qt::OtherFocusReason);
        m_pPlainTextEdit->setTextInteractionFlags(Qt::TextEditorInteraction);
        // The double-click goes on to the embedded editor, which is already switched to editing.
        return false;
    default: return false;
    }
}

} // namespace Canvasmith
