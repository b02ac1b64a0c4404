// contentseed: fills a program folder with programs for trying the program
// browser by hand and for tests, and dumps what the folder holds.
//
//   contentseed <folder> seed <count> [--name N] [--resolution R]... [--date ISO]...
//       Adds <count> programs named "<N> <i>" (default "Program"). Resolution
//       words and dates are used in turn (defaults "1920*1080" and now); a
//       custom resolution is written "selfDefine:<width>*<height>".
//   contentseed <folder> dump
//       Prints one line per program and per schedule.
//   contentseed --help
// Exit code 0 on success, 1 when the store fails, 2 for a wrong command line.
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
#include <vector>

using namespace Datacourt;

namespace {

const char kUsage[] = "usage: contentseed <folder> seed <count> [--name N] [--resolution R]... [--date ISO]...\n"
                      "       contentseed <folder> dump\n"
                      "Resolutions: 1920*1080, 1080*1920, 3840*2160, 2160*3840, or selfDefine:<width>*<height>.\n";
const char kSelfDefinePrefix[] = "selfDefine:";
// Largest width or height accepted for a custom resolution, itself included; the smallest is 1.
const int kMaxCustomSide = 16384;

// Returns the exit code for a wrong command line, so that callers can print the help and leave in
// one statement.
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int refuse(const QString& strWhy)
{
    std::fprintf(stderr, "contentseed: %s\n", qPrintable(strWhy));
    return usage();
}

// The resolution of a word: a fixed one, or a custom "selfDefine:W*H".
bool parseResolution(const QString& strWord, ProgramModuleNameSpace::Resolution& resolution)
{
    if (strWord.startsWith(QLatin1String(kSelfDefinePrefix))) {
        // sizeof counts the closing zero byte, hence the minus one: 11 characters are cut, and
        // "selfDefine:800*600" leaves "800" and "600".
        const QStringList sides = strWord.mid(int(sizeof(kSelfDefinePrefix)) - 1).split(QLatin1Char('*'));
        bool bWidth = false, bHeight = false;
        // value() yields an empty string for a missing side, which toInt() reports as not a
        // number, so "selfDefine:800" is refused without an index check. The size test below
        // catches the opposite case, "800*600*2".
        const int nWidth = sides.value(0).toInt(&bWidth);
        const int nHeight = sides.value(1).toInt(&bHeight);
        if (sides.size() != 2 || !bWidth || !bHeight || nWidth < 1 || nHeight < 1 || nWidth > kMaxCustomSide ||
            nHeight > kMaxCustomSide)
            return false;
        // The stored name is the type's own word, not the text typed; the sides travel in the two
        // numbers.
        resolution = {ProgramResolution::type2String(ProgramResolution::SelfDefine), nWidth, nHeight};
        return true;
    }
    const std::string strFixed = strWord.toStdString();
    int nWidth = 0, nHeight = 0;
    // The lookup both decides whether the word is known and fills in the sides. On failure the
    // caller's resolution is left untouched.
    if (!ProgramResolution::type2ResolutionValue(nWidth, nHeight, ProgramResolution::string2Type(strFixed)))
        return false;
    resolution = {strFixed, nWidth, nHeight};
    return true;
}

// The reason is read from CErrorInfoMgr, not passed in, so call this directly after the store call
// that failed.
int fail(const char* szWhat)
{
    std::fprintf(stderr, "contentseed: %s: %s\n", szWhat, qPrintable(CErrorInfoMgr().GetErrorInfo()));
    return 1;
}

// What a seed run adds, read from its command line.
struct SSeedRequest
{
    int nCount = 0;
    QString strName = QStringLiteral("Program");
    // Not empty once parseSeed() has returned 0; seed() relies on this when it divides by the
    // size.
    std::vector<ProgramModuleNameSpace::Resolution> resolutions;
    // May stay empty; seed() then leaves the modification time as saving set it.
    QStringList dates;
};

// Reads "<count> [options]"; 0 when they are valid, else the exit code.
int parseSeed(const QStringList& args, SSeedRequest& request)
{
    bool bOk = false;
    // A missing count reads as an empty string and fails the conversion, so it gets the same
    // answer as "abc", 0 or -3.
    request.nCount = args.value(0).toInt(&bOk);
    if (!bOk || request.nCount <= 0)
        return refuse(QStringLiteral("the count must be a positive number"));
    // Options come in pairs after the count, so i stands on an option name and i + 1 on its value.
    // With "3 --name A --date" the second round has i = 3 and size 4, and is refused for lack of a
    // value. A repeated --name replaces the earlier one, while resolutions and dates add up.
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 == args.size())
            return refuse(QStringLiteral("%1 needs a value").arg(args[i]));
        if (args[i] == QLatin1String("--name")) {
            request.strName = args[i + 1];
        } else if (args[i] == QLatin1String("--resolution")) {
            request.resolutions.emplace_back();
            if (!parseResolution(args[i + 1], request.resolutions.back()))
                return refuse(QStringLiteral("unknown resolution %1").arg(args[i + 1]));
        } else if (args[i] == QLatin1String("--date")) {
            request.dates << args[i + 1];
        } else {
            return refuse(QStringLiteral("unknown option %1").arg(args[i]));
        }
    }
    // Filled in only after the loop, so that the default does not mix with resolutions given on
    // the command line.
    if (request.resolutions.empty())
        request.resolutions.push_back({"1920*1080", 1920, 1080});
    return 0;
}

int seed(const SSeedRequest& request)
{
    auto* pStore = Keel::CSingleton<CProgramBasicInfoManager>::Instance();
    for (int i = 0; i < request.nCount; ++i) {
        ProgramModuleNameSpace::Program program;
        program.programName = QStringLiteral("%1 %2").arg(request.strName).arg(i + 1).toStdString();
        // Taken in turn by remainder: with two resolutions, programs 1, 3 and 5 get the first and
        // programs 2 and 4 the second. Dates below follow the same scheme with their own list
        // length.
        program.Resolution = request.resolutions[size_t(i) % request.resolutions.size()];
        ProgramModuleNameSpace::Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        page.PageBasicInfo.pageName = "Page 1";
        program.PageList.push_back(page);
        // Saving comes before the date because setProgramModTime() needs program.id, which is not
        // set here. A failure ends the run, but programs added in earlier rounds stay in the
        // store.
        if (!pStore->saveProgram(program, QImage()))
            return fail("save");
        // The date goes to the store as typed; parseSeed() does not check it. If it is refused,
        // the program itself has already been saved.
        if (!request.dates.isEmpty() && !pStore->setProgramModTime(program.id, request.dates[i % request.dates.size()]))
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
    // Looked for anywhere on the line and before all other checks, so help wins over a wrong
    // command and touches no folder.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The first word is the folder, so a leading dash here means a misplaced option, which must
    // not become a folder name.
    if (!args.isEmpty() && args[0].startsWith(QLatin1Char('-')))
        return refuse(QStringLiteral("unknown option %1").arg(args[0]));
    if (args.size() < 2)
        return usage();
    if (args[1] != QLatin1String("seed") && args[1] != QLatin1String("dump"))
        return refuse(QStringLiteral("unknown command %1").arg(args[1]));
    const bool bSeed = args[1] == QLatin1String("seed");
    if (!bSeed && args.size() > 2)
        return refuse(QStringLiteral("dump takes no option: %1").arg(args[2]));
    SSeedRequest request;
    if (bSeed) {
        // The whole command line is read before the store is opened, so exit code 2 leaves the
        // folder as it was.
        if (const int nExit = parseSeed(args.mid(2), request))
            return nExit;
    }
    // Has to precede everything below: the database folder is asked for next, and the managers
    // start on it.
    CDatacourt::setProgramFolder(args[0]);
    QString strError;
    // This failure reports its reason through strError, so it is printed here instead of through
    // fail().
    if (!CDatabaseCreator::createMissing(CDatacourt::databaseFolder(), nullptr, &strError)) {
        std::fprintf(stderr, "contentseed: %s\n", qPrintable(strError));
        return 1;
    }
    if (!Keel::CSingleton<CProgramBasicInfoManager>::Instance()->initManager() ||
        !Keel::CSingleton<CPlayScheduleEditor>::Instance()->initManager())
        return fail("start");
    // The result is kept, not returned at once, so that both managers are shut down even when
    // seeding stopped halfway.
    const int nResult = bSeed ? seed(request) : dump();
    Keel::CSingleton<CProgramBasicInfoManager>::Instance()->unInitManager();
    Keel::CSingleton<CPlayScheduleEditor>::Instance()->unInitManager();
    return nResult;
}
