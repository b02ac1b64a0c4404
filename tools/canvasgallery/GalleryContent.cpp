/*
 * Sets up a temporary program folder with its databases and material store, then fills it with
 * generated materials and window models. start() has to succeed before a material is added, since
 * the adders go through the store singleton that it starts. Pictures and videos are first written
 * as files into the temporary folder and then registered by path, while texts go straight to the
 * store. The destructor takes this down again, models first.
 */
#include "GalleryContent.h"

#include <TestVideo.h>

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CProgramResourceManager.h>

#include <Keel/CSingleton.h>

#include <QImage>
#include <QPainter>

#include <cstdio>

namespace CanvasGallery {

namespace {

Datacourt::CProgramResourceManager* store()
{
    return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
}

} // namespace

CGalleryContent::CGalleryContent() = default;

CGalleryContent::~CGalleryContent()
{
    // Drops this object's share of the models while the store still runs; a model that a caller
    // also holds lives on.
    m_models.clear();
    // Set only at the end of start(), so a start that failed half-way does not shut down a store
    // that never came up.
    if (m_bStarted)
        store()->unInitManager();
    // The folder setting is static and would outlast this object, while m_dir deletes the folder
    // itself right after this body.
    Datacourt::CDatacourt::setProgramFolder(QString());
}

bool CGalleryContent::start()
{
    if (!m_dir.isValid()) {
        std::fprintf(stderr, "canvasgallery: no temporary folder: %s\n", qPrintable(m_dir.errorString()));
        return false;
    }
    Datacourt::CDatacourt::setProgramFolder(m_dir.path());
    QString strError;
    if (!Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError)) {
        std::fprintf(stderr, "canvasgallery: the databases cannot be created: %s\n", qPrintable(strError));
        return false;
    }
    if (!store()->initManager()) {
        std::fprintf(stderr, "canvasgallery: the material store does not start\n");
        return false;
    }
    m_bStarted = true;
    return true;
}

int CGalleryContent::addPicture(const QString& strName, const QColor& colour, int nWidth, int nHeight)
{
    // A sky with a sun and a hill, so the picture is recognisable.
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 10));
    painter.drawEllipse(QPointF(nWidth * 0.75, nHeight * 0.3), nHeight * 0.15, nHeight * 0.15);
    painter.setBrush(QColor(46, 125, 50));
    // The centre lies below the lower edge, so only the top of the ellipse shows: at a height of
    // 400 it is centred at 440 with a radius of 200 and rises to 240.
    painter.drawEllipse(QPointF(nWidth * 0.35, nHeight * 1.1), nWidth * 0.6, nHeight * 0.5);
    painter.end();
    const QString strPath = m_dir.filePath(strName);
    if (!image.save(strPath, "PNG"))
        return -1;
    return store()->addStaticMaterial(strPath, false);
}

int CGalleryContent::addVideo(const QString& strName)
{
    const QString strPath = m_dir.filePath(strName);
    return writeTestVideo(strPath.toStdString(), 10) ? store()->addStaticMaterial(strPath, false) : -1;
}

int CGalleryContent::addText(const QString& strText)
{
    return store()->addTextMaterial(strText);
}

std::shared_ptr<Canvasmith::CWindowDataContainer>
CGalleryContent::addWindow(Datacourt::ProgramWindowType::Type enumType, const QRect& rect)
{
    // Ids follow the order of creation and start at 1: with two models in the list the next one
    // gets 3.
    auto pModel =
        std::make_shared<Canvasmith::CWindowDataContainer>(static_cast<int>(m_models.size()) + 1, enumType, -1);
    Datacourt::TinyXMLNameSpace::Position position;
    position.positionX = rect.x();
    position.positionY = rect.y();
    position.width = rect.width();
    position.height = rect.height();
    pModel->setResolutionPosition(position);
    m_models.push_back(pModel);
    return pModel;
}

} // namespace CanvasGallery
