// contentseed: fills a program folder with programs for trying the program
// browser by hand and for tests, and dumps what the folder holds.
//
//   contentseed <folder> seed <count> [--name N] [--resolution R]... [--date ISO]...
//       Adds <count> programs named "<N> <i>" (default "Program"). Resolution
//       words and dates are used in turn (defaults "1920*1080" and now).
//   contentseed <folder> dump
//       Prints one line per program and per schedule.
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ProgramType.h>

#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Datacourt;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: contentseed <folder> seed <count> [--name N] [--resolution R]... [--date ISO]...\n"
                 "       contentseed <folder> dump\n");
    return 2;
}

int fail(const char* szWhat)
{
    std::fprintf(stderr, "contentseed: %s: %s\n", szWhat, qPrintable(CErrorInfoMgr().GetErrorInfo()));
    return 1;
}

int seed(const QStringList& args)
{
    bool bOk = false;
    const int nCount = args.value(0).toInt(&bOk);
    if (!bOk || nCount <= 0)
        return usage();
    QString strName = QStringLiteral("Program");
    QStringList resolutions, dates;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--name"))
            strName = args[i + 1];
        else if (args[i] == QLatin1String("--resolution"))
            resolutions << args[i + 1];
        else if (args[i] == QLatin1String("--date"))
            dates << args[i + 1];
        else
            return usage();
    }
    if (resolutions.isEmpty())
        resolutions << QStringLiteral("1920*1080");
    auto* pStore = Keel::CSingleton<CProgramBasicInfoManager>::Instance();
    for (int i = 0; i < nCount; ++i) {
        ProgramModuleNameSpace::Program program;
        program.programName = QStringLiteral("%1 %2").arg(strName).arg(i + 1).toStdString();
        const std::string strResolution = resolutions[i % resolutions.size()].toStdString();
        const int nResolution = ProgramResolution::string2Type(strResolution);
        int nWidth = 0, nHeight = 0;
        if (!ProgramResolution::type2ResolutionValue(nWidth, nHeight, nResolution)) {
            std::fprintf(stderr, "contentseed: unknown resolution %s\n", strResolution.c_str());
            return 2;
        }
        program.Resolution = {strResolution, nWidth, nHeight};
        ProgramModuleNameSpace::Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        page.PageBasicInfo.pageName = "Page 1";
        program.PageList.push_back(page);
        if (!pStore->saveProgram(program, QImage()))
            return fail("save");
        if (!dates.isEmpty() && !pStore->setProgramModTime(program.id, dates[i % dates.size()]))
            return fail("date");
        std::printf("added program %u %s\n", program.id, program.programName.c_str());
    }
    return 0;
}

int dump()
{
    for (const auto& weak : Keel::CSingleton<CProgramBasicInfoManager>::Instance()->getAllProgramBasicInfo())
        if (auto pInfo = weak.lock())
            std::printf("program %u\t%s\t%s\t%s\t%s\n", pInfo->id(), pInfo->getProgramName().c_str(),
                        qPrintable(pInfo->getProgramTypeQString()), pInfo->getProgramResolution().c_str(),
                        qPrintable(pInfo->getProgramModTimeQString()));
    for (const auto& info : Keel::CSingleton<CPlayScheduleEditor>::Instance()->queryAll())
        std::printf("schedule %u\t%s\t%s\t%s\n", info.id, info.name.c_str(), info.scheduleType.c_str(),
                    (info.folder + info.fileName).c_str());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    CDatacourt::setProgramFolder(args[0]);
    QString strError;
    if (!CDatabaseCreator::createMissing(CDatacourt::databaseFolder(), nullptr, &strError)) {
        std::fprintf(stderr, "contentseed: %s\n", qPrintable(strError));
        return 1;
    }
    if (!Keel::CSingleton<CProgramBasicInfoManager>::Instance()->initManager() ||
        !Keel::CSingleton<CPlayScheduleEditor>::Instance()->initManager())
        return fail("start");
    int nResult;
    if (args[1] == QLatin1String("seed"))
        nResult = seed(args.mid(2));
    else if (args[1] == QLatin1String("dump"))
        nResult = dump();
    else
        nResult = usage();
    Keel::CSingleton<CProgramBasicInfoManager>::Instance()->unInitManager();
    Keel::CSingleton<CPlayScheduleEditor>::Instance()->unInitManager();
    return nResult;
}
