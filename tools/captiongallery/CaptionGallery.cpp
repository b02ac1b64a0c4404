// Caption gallery: the caption page of an insert-text task with five
// messages and a custom caption area, and its full-screen preview.
//   caption_gallery [--size 1920x1080]                 interactive
//   caption_gallery --size 1366x768 --screenshot <dir>  writes captionpage.png,
//       preview_landscape.png and preview_portrait.png, exits
#include "ui/InsertText/CMarqueeScene.h"
#include "ui/InsertText/CPlainTextEdit.h"
#include "ui/InsertText/CTextEditWidget.h"
#include "ui/InsertText/CTextInfoScene.h"
#include "ui/InsertText/InsertTextReleaseWidget.h"

#include <GalleryKit.h>
#include <Loomkit/CTableWidget.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace Dispatchly;

namespace {

// Opens the preview, lets the caption move into the middle of its line,
// saves the dialog's picture and closes it.
bool shootPreview(InsertTextReleaseWidget& page, const QString& strPath)
{
    bool bSaved = false;
    // Queued before onTextPreview() is called, because that call has to keep running until the
    // dialog closes: the lambda runs from the event loop inside it. It captures bSaved and strPath
    // by reference and its result is read right after the call, so it must finish before this
    // function returns.
    QTimer::singleShot(0, [&]() {
        auto* pDialog = page.findChild<QDialog*>(QStringLiteral("insertTextPreviewDialog"));
        if (!pDialog)
            return;
        gallerykit::settle();
        CMarqueeScene* pLine = page.previewScene()->captionLine();
        // Half the line's width divided by the step per tick, rounded down: a width of 1920 at
        // speed 4 gives 240 ticks. speed() must not be 0 here.
        const int nTicks = (pLine->width() / 2) / pLine->speed();
        // Ticks are driven by hand, so the caption's position in the picture does not depend on
        // how fast the machine is.
        for (int i = 0; i < nTicks; ++i)
            pLine->OnUpdateTextIndex();
        gallerykit::settle();
        bSaved = pDialog->grab().save(strPath);
        // Closing the dialog lets onTextPreview() return; bSaved already holds the outcome by
        // then.
        pDialog->reject();
    });
    page.onTextPreview();
    return bSaved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gallerykit::applyToolkitLook(app);

    const QStringList listArgs = app.arguments();
    const QSize size = gallerykit::sizeArgument(listArgs);

    InsertTextReleaseWidget page;
    page.setObjectName(QStringLiteral("InsertTextReleaseWidget"));
    page.resize(size);
    page.reset();
    page.setTaskId(1);
    page.setTerminals({1}); // not registered: a 1920 x 1080 terminal
    const QStringList listTexts = {
        QStringLiteral("Welcome to the exhibition hall"), QStringLiteral("The cafe on level 2 is open until 18:00"),
        QStringLiteral("Guided tours start every hour at the main entrance"),
        QStringLiteral("Please keep your ticket with you"), QStringLiteral("Lost and found: information desk")};
    auto* pAdd = page.findChild<QAbstractButton*>(QStringLiteral("toolButtonAddText"));
    // Starts at 1 because the page already has one message row after reset(): four clicks make the
    // five rows that the loop below fills.
    for (int i = 1; i < listTexts.size(); ++i)
        pAdd->click();
    auto* pTable = page.findChild<Loomkit::CTableWidget*>(QStringLiteral("m_pTableWidgetTextList"));
    for (int nRow = 0; nRow < listTexts.size(); ++nRow)
        qobject_cast<CTextEditWidget*>(pTable->cellWidget(nRow, 2))->editor()->setPlainText(listTexts.at(nRow));
    page.findChild<QRadioButton*>(QStringLiteral("m_pRadioBtnCustom"))->click();
    // The custom area spans x 160 to 1760 and y 820 to 980, so it lies inside the 1920 x 1080
    // terminal with 160 pixels free at either side and 100 below.
    page.findChild<QSpinBox*>(QStringLiteral("m_pSpinBoxPosX"))->setValue(160);
    page.findChild<QSpinBox*>(QStringLiteral("m_pSpinBoxPosY"))->setValue(820);
    page.findChild<QSpinBox*>(QStringLiteral("m_pSpinBoxPosW"))->setValue(1600);
    page.findChild<QSpinBox*>(QStringLiteral("m_pSpinBoxPosH"))->setValue(160);
    page.show();
    gallerykit::settle();

    const int iShot = listArgs.indexOf("--screenshot");
    // Index 0 is the program itself, and a folder must follow the option; without one the gallery
    // stays interactive.
    if (iShot > 0 && iShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(iShot + 1));
        if (!page.grab().save(folder.filePath(QStringLiteral("captionpage.png"))))
            return 1;
        if (!shootPreview(page, folder.filePath(QStringLiteral("preview_landscape.png"))))
            return 1;
        page.previewScene()->setOrientation("vertical");
        // The custom area reaches x 1760, more than the 1080 pixels across an upright 1920 x 1080
        // picture, so the portrait shot uses the bottom position.
        page.findChild<QRadioButton*>(QStringLiteral("m_pRadioBtnBottom"))->click();
        return shootPreview(page, folder.filePath(QStringLiteral("preview_portrait.png"))) ? 0 : 1;
    }
    return QApplication::exec();
}
