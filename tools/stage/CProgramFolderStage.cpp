/*
 * Sets up a temporary copy of a built program folder that tests can change. The constructor does
 * the work: it walks the built folder, leaves out run-time state, links shared objects, copies the
 * other files and then has new databases created. The first failure is kept as text and makes
 * isValid() false from then on, so callers check it before they use the paths. writeFile() can add
 * or replace files afterwards. The folder is deleted together with the object.
 */
#include "stage/CProgramFolderStage.h"

#include <Datacourt/CDatabaseCreator.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace VelmoraTools {

namespace {

// What the program writes into its folder while it runs: an operator who
// started the built program must not hand that state to the tests.
bool isRunTimeState(const QString& relativePath)
{
    // An entry ending in a slash covers everything below that folder; any other must equal the
    // whole relative path. So "db/a.db" is left out, while "dbtool" and "sub/Setup.xml" are
    // staged.
    static const char* const kEntries[] = {
        "db/", "log/", "ProgramResources/", "StorageFile/", "keel_aes_params", "Setup.xml", "UplinqGate.ini",
    };
    for (const char* entry : kEntries) {
        const QLatin1String name(entry);
        if (name.endsWith(QLatin1Char('/')) ? relativePath.startsWith(name) : relativePath == name)
            return true;
    }
    return false;
}

bool isSharedObject(const QFileInfo& info)
{
    const QString name = info.fileName();
    // Takes both the plain name and versioned ones, such as "libx.so" and "libx.so.5".
    return name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

} // namespace

struct CProgramFolderStage::SPrivate
{
    // The six X are replaced by random characters, so several stages can exist side by side.
    // Destroying the member removes the folder.
    QTemporaryDir tempDir{QDir::tempPath() + QStringLiteral("/velmora-stage-XXXXXX")};
    QString error;

    // Keeps the first reason, since later failures tend to follow from it. It returns false so
    // that callers can return its result directly.
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    bool stageEntry(const QFileInfo& source, const QString& target)
    {
        // The walk yields files only, and neither link() nor copy() creates folders, so the parent
        // has to exist first.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return fail(QStringLiteral("cannot create the folder of %1").arg(target));
        if (isSharedObject(source)) {
            // The link target must be absolute: a relative one would be resolved from the
            // temporary folder.
            if (!QFile::link(source.absoluteFilePath(), target))
                return fail(QStringLiteral("cannot link %1").arg(source.absoluteFilePath()));
            return true;
        }
        if (!QFile::copy(source.absoluteFilePath(), target))
            return fail(QStringLiteral("cannot copy %1").arg(source.absoluteFilePath()));
        // Executables and data files are copied; copies stay writable.
        QFile::setPermissions(target, source.permissions() | QFileDevice::WriteOwner);
        return true;
    }
};

CProgramFolderStage::CProgramFolderStage(const QString& builtFolder) : m_pPrivate(std::make_unique<SPrivate>())
{
    SPrivate& d = *m_pPrivate;
    if (!d.tempDir.isValid()) {
        d.fail(QStringLiteral("cannot create a temporary folder: %1").arg(d.tempDir.errorString()));
        return;
    }
    const QDir source(builtFolder);
    if (!source.exists()) {
        d.fail(QStringLiteral("the built program folder %1 does not exist").arg(builtFolder));
        return;
    }
    // Lists files in all subfolders but not the folders themselves, so an empty folder of the
    // build does not appear in the stage.
    QDirIterator it(source.absolutePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = source.relativeFilePath(it.filePath());
        if (isRunTimeState(relative))
            continue;
        if (!d.stageEntry(it.fileInfo(), filePath(relative)))
            return;
    }
    QString error;
    // Runs after the copying, into the "db" folder that the walk left out, so a stage starts with
    // databases of its own.
    if (!Datacourt::CDatabaseCreator::createMissing(filePath(QStringLiteral("db")), nullptr, &error))
        d.fail(QStringLiteral("cannot create the databases: %1").arg(error));
}

CProgramFolderStage::~CProgramFolderStage() = default;

QString CProgramFolderStage::defaultBuiltFolder()
{
    return QStringLiteral(VLM_BUILT_PROGRAM_FOLDER);
}

bool CProgramFolderStage::isValid() const
{
    return m_pPrivate->error.isEmpty();
}

QString CProgramFolderStage::errorString() const
{
    return m_pPrivate->error;
}

QString CProgramFolderStage::path() const
{
    return m_pPrivate->tempDir.path() + QLatin1Char('/');
}

QString CProgramFolderStage::filePath(const QString& relativePath) const
{
    return m_pPrivate->tempDir.filePath(relativePath);
}

QString CProgramFolderStage::programPath() const
{
    return filePath(QStringLiteral("Velmora"));
}

// Creates missing folders and replaces an existing file. A failure here also makes isValid() false
// for the whole stage.
bool CProgramFolderStage::writeFile(const QString& relativePath, const QByteArray& content)
{
    const QString target = QDir::cleanPath(filePath(relativePath));
    // Cleaning both paths resolves ".." before they are compared, so "a/../../x" is refused. The
    // closing slash keeps a neighbouring folder whose name merely begins the same from matching.
    const QString root = QDir::cleanPath(m_pPrivate->tempDir.path()) + QLatin1Char('/');
    if (QDir::isAbsolutePath(relativePath) || !target.startsWith(root))
        return m_pPrivate->fail(QStringLiteral("%1 lies outside the stage").arg(relativePath));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return m_pPrivate->fail(QStringLiteral("cannot create the folder of %1").arg(target));
    QFile::remove(target); // never write through a link into the build
    QSaveFile file(target);
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // half-written target.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return m_pPrivate->fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    return true;
}

} // namespace VelmoraTools
