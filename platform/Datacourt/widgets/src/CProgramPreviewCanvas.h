#pragma once
// Private to the program preview: the area that draws one page.
#include "Datacourt/ProgramRecords.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace Datacourt {

// Draws a page of a program: background, windows in layer order with the
// thumbnail of their first material, text windows with their first text.
// Keeps the thumbnails and texts it read. GUI thread.
class CProgramPreviewCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit CProgramPreviewCanvas(QWidget* pParent = nullptr);

    // The program's size and the page to draw (null: nothing); the page must
    // outlive its use here.
    void setPage(int nProgramWidth, int nProgramHeight, const ProgramModuleNameSpace::Page* pPage);
    QRect programArea() const;
    QRect windowRect(const ProgramModuleNameSpace::Windows& window) const;
    const ProgramModuleNameSpace::Page* page() const { return m_pPage; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // The material's thumbnail (or its picture), null when there is none.
    const QImage& thumbnail(int nMaterialId);
    // The text material's words, empty when it cannot be read.
    const QString& documentText(int nMaterialId);
    // A text window at its place; dScale turns program pixels into the area's.
    void drawText(QPainter& painter, const QRect& rect, const ProgramModuleNameSpace::Windows& window, double dScale);

    int m_nProgramWidth = 1920;
    int m_nProgramHeight = 1080;
    const ProgramModuleNameSpace::Page* m_pPage = nullptr;
    QHash<int, QImage> m_hashThumbnails;
    QHash<int, QString> m_hashTexts;
};

} // namespace Datacourt
