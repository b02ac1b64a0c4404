// datacourt_dbinit <folder>: creates every missing client database in the
// folder and leaves the existing ones untouched. Exit code 0 on success.
#include "Datacourt/CDatabaseCreator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].isEmpty()) {
        std::fprintf(stderr, "usage: datacourt_dbinit <database folder>\n");
        return 2;
    }
    QStringList created;
    QString strError;
    const bool bOk = Datacourt::CDatabaseCreator::createMissing(args[1], &created, &strError);
    for (const QString& strName : created)
        std::printf("created database %s\n", qPrintable(strName));
    if (!bOk) {
        std::fprintf(stderr, "datacourt_dbinit: %s\n", qPrintable(strError));
        return 1;
    }
    return 0;
}
