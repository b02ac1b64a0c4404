/*
 * These helpers keep no state of their own: the look is set on the application, and sizeArgument
 * reads the command line through argumentAfter.
 */
#include "GalleryKit.h"

#include <Loomkit/CFile.h>

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

namespace gallerykit {

void applyToolkitLook(QApplication& app)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
    const QString strFolder = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    app.setStyleSheet(Loomkit::CFile::ReadAll(QDir(strFolder).entryList(QDir::Files, QDir::NoSort), strFolder));
}

QString argumentAfter(const QStringList& listArgs, const char* szOption)
{
    const int nAt = listArgs.indexOf(QLatin1String(szOption));
    // Index 0, the program's own name, does not count as the option, and an option that ends the
    // list gives the empty string.
    return nAt > 0 && nAt + 1 < listArgs.size() ? listArgs.at(nAt + 1) : QString();
}

QSize sizeArgument(const QStringList& listArgs, const QSize& fallback)
{
    const QStringList listParts = argumentAfter(listArgs, "--size").split(QLatin1Char('x'));
    // Without the option the empty text splits into one part, which gives the fallback; "800x600"
    // gives two.
    return listParts.size() == 2 ? QSize(listParts[0].toInt(), listParts[1].toInt()) : fallback;
}

void settle(int nPasses)
{
    for (int i = 0; i < nPasses; ++i)
        QApplication::processEvents();
}

} // namespace gallerykit
