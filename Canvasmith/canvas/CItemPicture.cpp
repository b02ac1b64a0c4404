/*
 * Keeps the picture of the last load and draws it again while path and kind stay the same. Both
 * draw calls go through load(), so one object holds either a renderer or an image, and asking for
 * the other kind drops the first. The free functions at the end share renderers by path instead.
 */
#include "canvas/CItemPicture.h"

#include "model/DataLibrary.h"

#include <Keel/CLog.h>

#include <QPainter>
#include <QSvgRenderer>

#include <map>

namespace Canvasmith {

CItemPicture::CItemPicture() = default;
CItemPicture::~CItemPicture() = default;

void CItemPicture::reset()
{
    m_strPath.clear();
    m_bLoaded = false;
    m_pRenderer.reset();
    m_image = QImage();
}

void CItemPicture::load(const QString& strPath, bool bSvg)
{
    // A failed or empty load counts as loaded too, so a bad path is not tried again at each paint;
    // reset() is what makes the same path load afresh.
    if (m_bLoaded && m_bSvg == bSvg && m_strPath == strPath)
        return;
    reset();
    m_strPath = strPath;
    m_bSvg = bSvg;
    m_bLoaded = true;
    if (strPath.isEmpty())
        return;
    if (bSvg) {
        m_pRenderer = std::make_unique<QSvgRenderer>(strPath);
        if (!m_pRenderer->isValid())
            m_pRenderer.reset();
        return;
    }
    // The cache is asked again after a miss: a thumbnail may have been
    // written since its first answer.
    m_image = imageCache()->getTempImage(strPath);
    if (m_image.isNull())
        m_image = imageCache()->getTempImage(strPath);
}

bool CItemPicture::renderSvg(QPainter* pPainter, const QString& strPath, const QRectF& rect)
{
    load(strPath, true);
    if (!m_pRenderer)
        return false;
    m_pRenderer->render(pPainter, rect);
    return true;
}

bool CItemPicture::drawImage(QPainter* pPainter, const QString& strPath, const QRectF& rect)
{
    load(strPath, false);
    if (m_image.isNull())
        return false;
    pPainter->drawImage(rect, m_image);
    return true;
}

QSvgRenderer* resourceRenderer(const QString& strPath)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> s_renderers;
    auto it = s_renderers.find(strPath);
    if (it == s_renderers.end()) {
        auto pRenderer = std::make_unique<QSvgRenderer>(strPath);
        if (!pRenderer->isValid()) {
            KEEL_LOG_WARN("The picture %s is not a valid SVG picture.", qPrintable(strPath));
            pRenderer.reset();
        }
        // An invalid picture is stored as a null entry, so it is parsed and warned about only
        // once.
        it = s_renderers.emplace(strPath, std::move(pRenderer)).first;
    }
    return it->second.get();
}

void renderResource(QPainter* pPainter, const QString& strPath, const QRectF& rect)
{
    if (QSvgRenderer* pRenderer = resourceRenderer(strPath))
        pRenderer->render(pPainter, rect);
}

} // namespace Canvasmith
