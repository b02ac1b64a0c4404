// The gallery's content: a program folder of its own with the data
// library's stores started in it, generated materials, and the window
// models of the page. GUI thread.
#pragma once
#include "model/CWindowDataContainer.h"

#include <QRect>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace CanvasGallery {

class CGalleryContent
{
public:
    CGalleryContent();
    ~CGalleryContent();
    CGalleryContent(const CGalleryContent&) = delete;
    CGalleryContent& operator=(const CGalleryContent&) = delete;

    // False (with the reason on stderr) when the folder or a store cannot
    // be set up.
    bool start();
    // Imported materials; -1 when the store refused one.
    int addPicture(const QString& strName, const QColor& colour, int nWidth, int nHeight);
    int addVideo(const QString& strName);
    int addText(const QString& strText);

    // A new window model of that type at the rectangle (program pixels).
    std::shared_ptr<Canvasmith::CWindowDataContainer> addWindow(Datacourt::ProgramWindowType::Type enumType,
                                                                const QRect& rect);

private:
    QTemporaryDir m_dir;
    bool m_bStarted = false;
    std::vector<std::shared_ptr<Canvasmith::CWindowDataContainer>> m_models;
};

} // namespace CanvasGallery
