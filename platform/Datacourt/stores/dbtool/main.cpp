// datacourt_dbinit <folder>: creates every missing client database in the
// folder and leaves the existing ones untouched. Exit code 0 on success,
// 1 when a database could not be made, 2 for a wrong command line.
#include "Datacourt/CDatabaseCreator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char kUsage[] = "usage: datacourt_dbinit <database folder>\n"
                      "Creates the missing client databases (%s) in the folder, owner-only.\n"
                      "A folder whose name begins with '-' is given as ./<name>.\n";

void printUsage(std::FILE* pStream)
{
    std::fprintf(pStream, kUsage, qPrintable(Datacourt::CDatabaseCreator::databaseNames().join(QStringLiteral(", "))));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        printUsage(stdout);
        return 0;
    }
    for (const QString& strArg : args) {
        if (strArg.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "datacourt_dbinit: unknown option %s\n", qPrintable(strArg));
            printUsage(stderr);
            return 2;
        }
    }
    if (args.size() != 1 || args[0].isEmpty()) {
        printUsage(stderr);
        return 2;
    }
    QStringList created;
    QString strError;
    const bool bOk = Datacourt::CDatabaseCreator::createMissing(args[0], &created, &strError);
    for (const QString& strName : created)
        std::printf("created database %s\n", qPrintable(strName));
    if (!bOk) {
        std::fprintf(stderr, "datacourt_dbinit: %s\n", qPrintable(strError));
        return 1;
    }
    return 0;
}
