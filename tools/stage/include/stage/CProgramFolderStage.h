#pragma once
// A private program folder for one whole-program test.
//
// The client keeps its settings, databases, logs and uploaded files in the
// folder of its executable, so two tests that run the built program folder
// directly would share state. A stage is a fresh temporary folder that holds:
//  - a real copy of each executable (an executable resolves its own folder
//    through /proc/self/exe, so a link would lead it back to the build);
//  - symbolic links to every shared library and plug-in, skins included;
//  - real copies of the data files the program reads and may rewrite
//    (*.xml, *.properties, *.qm and the like);
//  - fresh, empty databases. What a run of the built program left in its
//    folder (databases, logs, settings, keys, stored files) is not taken.
// The folder and everything in it are removed when the stage is destroyed.
// Not thread-safe; use one stage per test on the test's thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace VelmoraTools {

class CProgramFolderStage
{
public:
    // Stages the built program folder (the build's <build>/bin by default).
    explicit CProgramFolderStage(const QString& builtFolder = defaultBuiltFolder());
    ~CProgramFolderStage();
    CProgramFolderStage(const CProgramFolderStage&) = delete;
    CProgramFolderStage& operator=(const CProgramFolderStage&) = delete;

    static QString defaultBuiltFolder();

    // False when the folder could not be laid out; errorString() says why.
    bool isValid() const;
    QString errorString() const;

    // The staged program folder, ending with "/".
    QString path() const;
    // Absolute path of a file inside the stage.
    QString filePath(const QString& relativePath) const;
    // Absolute path of the staged main program.
    QString programPath() const;

    // Writes (or replaces) a file inside the stage, creating its folders.
    // A path that would leave the stage is refused.
    bool writeFile(const QString& relativePath, const QByteArray& content);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace VelmoraTools
