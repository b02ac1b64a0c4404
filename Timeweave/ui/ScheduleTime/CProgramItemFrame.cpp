/*
 * Draws one picture stretched over a frame, asking the image cache for it by path at each paint.
 */
#include "ui/ScheduleTime/CProgramItemFrame.h"

#include <Datacourt/CImageAccessor.h>
#include <Keel/CSingleton.h>

#include <QPainter>

namespace Timeweave {

CProgramItemFrame::CProgramItemFrame(QWidget* pParent) : QFrame(pParent)
{
}

void CProgramItemFrame::setImagePath(const QString& strPath)
{
    m_strImagePath = strPath;
}

void CProgramItemFrame::paintEvent(QPaintEvent* pEvent)
{
    // The base class paints first, so its frame remains when there is no image, and the picture
    // otherwise covers it.
    QFrame::paintEvent(pEvent);
    const QImage& image = Keel::CSingleton<Datacourt::CImageAccessor>::Instance()->getImage(m_strImagePath, 1.0);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), height()),
                      image.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace Timeweave
