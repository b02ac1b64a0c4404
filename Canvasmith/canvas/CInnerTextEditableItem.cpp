/*
 * Embeds a text editor in a sub-window and writes each change of its text straight to the model.
 * m_bAlarmText decides whether the normal or the alarm text is loaded and written. Editing is tied
 * to the proxy's keyboard focus: setEditing() switches both, and sceneEventFilter() ends the
 * editing state as soon as it sees an event without focus. Outside editing, the mouse selects and
 * moves the sub-window.
 */
#include "canvas/CInnerTextEditableItem.h"

#include "canvas/CPlainTextEdit.h"
#include "canvas/CTextWindowProxyWidget.h"
#include "model/ICurrentProgramContext.h"

#include <Datacourt/ColorConvert.h>

#include <QGraphicsSceneMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace Canvasmith {

CInnerTextEditableItem::CInnerTextEditableItem(const std::weak_ptr<CWindowDataContainer>& model,
                                               SubWindowType::Type enumType, CContainSubWindowBaseItem* pParent)
    : CSubWindowBaseItem(model, enumType, pParent)
{
    m_pProxyWidget = new CTextWindowProxyWidget(this);
    m_pProxyWidget->setIconShown(false); // nothing is deleted at this level
    m_pTextEdit = new CPlainTextEdit();
    m_pTextEdit->setWindowFlags(m_pTextEdit->windowFlags() | Qt::SubWindow);
    m_pTextEdit->setFrameShape(QFrame::NoFrame);
    m_pTextEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pTextEdit->clear();
    m_pTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pProxyWidget->setWidget(m_pTextEdit);
    setFiltersChildEvents(true);
    const auto pModel = model.lock();
    if (pModel) {
        setBackColor(pModel->getSubWindowBackColor(enumType));
        setFontColor(pModel->getSubWindowFontColor(enumType));
        setFontSize(pModel->getSubWindowFontSize(enumType));
        m_strText = QString::fromStdString(pModel->getSubWindowText(enumType));
        m_pTextEdit->setPlainText(m_strText);
        // QPlainTextEdit has no alignment setting of its own, so the text is centred through the
        // document's default option.
        QTextOption option = m_pTextEdit->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        m_pTextEdit->document()->setDefaultTextOption(option);
        // Connected after the text is loaded, so construction does not write the text back to the
        // model.
        connect(m_pTextEdit, &QPlainTextEdit::textChanged, this, &CInnerTextEditableItem::onTextChanged);
    }
    placeEditor();
}

void CInnerTextEditableItem::placeEditor()
{
    if (!m_pProxyWidget)
        return;
    QSizeF margin(8.0, 8.0);
    if (const ICurrentProgramContext* pContext = currentProgramContext())
        margin = pContext->getItemMargin();
    const QRectF rect =
        boundingRect().adjusted(margin.width() / 2, margin.height() / 2, -margin.width() / 2, -margin.height() / 2);
    // The minimum equals the inner size, so the editor fills the sub-window. It is held at 0 or
    // more: with a margin of 8, a width of 6 would otherwise give -2.
    m_pProxyWidget->setMinimumSize(qMax(0.0, m_dWidth - margin.width()), qMax(0.0, m_dHeight - margin.height()));
    m_pProxyWidget->setGeometry(rect);
}

void CInnerTextEditableItem::writeRectToModel(const QRectF& rect)
{
    CSubWindowBaseItem::writeRectToModel(rect);
    placeEditor();
}

void CInnerTextEditableItem::loadText(bool bAlarm)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    // Must be set before setPlainText(), which triggers onTextChanged(). With the old flag, the
    // alarm text would be written over the normal text, or the other way round.
    m_bAlarmText = bAlarm;
    const std::string strText =
        bAlarm ? pModel->getSubWindowAlarmText(m_enumSubWindowType) : pModel->getSubWindowText(m_enumSubWindowType);
    m_pTextEdit->setPlainText(QString::fromStdString(strText));
}

void CInnerTextEditableItem::onTextChanged()
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    m_strText = m_pTextEdit->toPlainText();
    if (m_bAlarmText)
        pModel->setSubWindowAlarmText(m_enumSubWindowType, m_strText.toStdString());
    else
        pModel->setSubWindowText(m_enumSubWindowType, m_strText.toStdString());
    // An emptied document forgets its character colour.
    if (m_strText.isEmpty())
        setFontColor(pModel->getSubWindowFontColor(m_enumSubWindowType));
}

void CInnerTextEditableItem::setFontSize(int iFontSize)
{
    QFont font = m_pTextEdit->font();
    font.setPixelSize(qMax(1, iFontSize));
    m_pTextEdit->setFont(font);
}

// Without a selection the whole text is coloured, through a copy of the cursor that leaves the
// visible one alone. The last call extends the colour to text typed afterwards.
void CInnerTextEditableItem::setFontColor(int iFontColor)
{
    QTextCharFormat format;
    format.setForeground(Datacourt::Int2Color(iFontColor));
    QTextCursor cursor = m_pTextEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    m_pTextEdit->mergeCurrentCharFormat(format);
}

// Only the mask and temperature prompts show their background; elsewhere the alpha is 0 and the
// colour is invisible. For example, 0x102030 gives rgba(16, 32, 48, 255) for a mask prompt and
// rgba(16, 32, 48, 0) for a title.
void CInnerTextEditableItem::setBackColor(int iBackColor)
{
    const bool bOpaque =
        m_enumSubWindowType == SubWindowType::MaskPrompt || m_enumSubWindowType == SubWindowType::TemperaturePrompt;
    m_pTextEdit->setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
                                   .arg((iBackColor >> 16) & 0xFF)
                                   .arg((iBackColor >> 8) & 0xFF)
                                   .arg(iBackColor & 0xFF)
                                   .arg(bOpaque ? 255 : 0));
}

void CInnerTextEditableItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    // The editor shows the text; only the selection outline is drawn here.
    CProgramWindowBaseItem::paint(pPainter, pOption, pWidget);
}

void CInnerTextEditableItem::setEditing(bool bEditing)
{
    m_bEditing = bEditing;
    m_pProxyWidget->m_bEditingMark = bEditing;
    m_pProxyWidget->setCursor(bEditing ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (bEditing) {
        // The editing state depends on this focus: without it the next event through
        // sceneEventFilter() would set m_bEditing back to false.
        m_pProxyWidget->setFocus(Qt::OtherFocusReason);
        m_pTextEdit->setTextInteractionFlags(Qt::TextEditorInteraction);
    } else {
        m_pProxyWidget->clearFocus(); // the editor becomes read-only
    }
    m_pProxyWidget->update();
}

// Runs before the proxy handles an event; true keeps the event from it. The focus check comes
// first because focus can be lost without a call to setEditing(), and the routing below relies on
// an up-to-date m_bEditing.
bool CInnerTextEditableItem::sceneEventFilter(QGraphicsItem* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pProxyWidget)
        return false;
    if (!m_pProxyWidget->hasFocus()) {
        m_pProxyWidget->setCursor(Qt::ArrowCursor);
        m_bEditing = false;
        m_pProxyWidget->m_bEditingMark = false;
    } else {
        m_pProxyWidget->setCursor(m_bEditing ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    // Only mouse events are mouse events: focus, hover and show events pass here too.
    const auto mouse = [pEvent] { return static_cast<QGraphicsSceneMouseEvent*>(pEvent); };
    if (!m_bEditing) {
        switch (pEvent->type()) {
        case QEvent::GraphicsSceneMousePress:
            // Positions are the proxy's; the item's own handlers use scene
            // positions only.
            mousePressEvent(mouse());
            return true;
        case QEvent::GraphicsSceneMouseMove: QGraphicsItem::mouseMoveEvent(mouse()); return true;
        case QEvent::GraphicsSceneMouseRelease: mouseReleaseEvent(mouse()); return true;
        // Swallowed, so the double-click that starts editing does not also select a word in the
        // editor.
        case QEvent::GraphicsSceneMouseDoubleClick: setEditing(true); return true;
        default: return false;
        }
    }
    // While editing, a second double-click ends it; every other event goes on to the editor.
    if (pEvent->type() == QEvent::GraphicsSceneMouseDoubleClick) {
        setEditing(false);
        return true;
    }
    return false;
}

} // namespace Canvasmith
