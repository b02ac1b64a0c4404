#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"
#include "Datacourt/CProgramResourceInfo.h"
#include "Datacourt/ProgramDocument.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Datacourt {

// Store of the materials: index in the "Velmo" database, files under
// "<program folder>/ProgramResources/Materials/" with names the store makes
// ("M<id>.<suffix>"), thumbnails under "ProgramResources/Thumbnails/".
// Every material file is written here, by one step that puts the whole new
// file in place and records its size and SHA-256 checksum with it (both
// stored, so they are checked after a restart too; a material written by a
// client that kept no checksum has an empty one, and its file is checked by
// size): an import, a typed text and every edit of a text.
// One per process (Keel::CSingleton); started and stopped on the GUI
// thread; every other call is thread-safe (imports run on pool threads).
// Every addition, deletion and rewritten text is announced by
// CMaterialStoreEvents.
class DATACOURT_EXPORT CProgramResourceManager : public CManagerShell
{
public:
    CProgramResourceManager();
    ~CProgramResourceManager() override;

    bool initManager();
    bool unInitManager();

    // Empty when unknown.
    void getResourceInfoByID(std::weak_ptr<CProgramResourceInfo>& info, int nId) const;
    // The material imported from exactly this source path, or stored at it.
    void getResourceInfoByPath(std::weak_ptr<CProgramResourceInfo>& info, const QString& strPath) const;
    std::vector<std::weak_ptr<CProgramResourceInfo>> getAllResourceInfo() const;
    // The document record of a material, without its checksum; false when unknown.
    bool getMaterialInfoByID(ProgramModuleNameSpace::MaterialRecord& record, int nId) const;
    // The record as a release or an export states it: with the checksum of
    // its file, checked against what the store wrote. False (last error
    // set, logged) when the material is unknown or its file is missing or
    // unreadable (ErrMaterialNotFound), or when the file is no longer the one
    // the store wrote: another size, or another checksum than the one it
    // recorded (ErrMaterialChanged).
    bool getMaterialDocument(ProgramModuleNameSpace::MaterialRecord& record, int nId) const;
    // The name the operator sees for a material in the lists: its stored
    // name, or for a text typed into a text window (stored as "text.txt",
    // the name its file keeps in releases and on the terminals) its first
    // words. Empty when unknown.
    QString shownName(int nId) const;
    // Whether a material named "<base>.<suffix>" is stored.
    bool isMaterialNameExist(const QString& strBaseName, const QString& strLowerSuffix) const;
    // First stored picture (the default button background); empty when none.
    std::weak_ptr<CProgramResourceInfo> getFirstBackgroundPictureInfo() const;

    // Imports a picture, audio, video, text, PDF, web page or app file. With bNameExists
    // the stored name gets a " (n)" suffix. New id, or -1 (last error set).
    int addStaticMaterial(const QString& strPath, bool bNameExists);
    int addTextMaterial(const QString& strText);
    // Rewrites a stored text (UTF-8); false (last error set) when it is no
    // stored text or cannot be written (the earlier text then stays).
    bool modifyTextMaterial(unsigned nId, const QString& strText);
    bool getDocumentTextByID(QString& strText, int nId) const;
    bool deleteMaterialByID(int nId);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

// Checks applied before a picture or audio file is imported.
struct DATACOURT_EXPORT ProgramResourceFunction
{
    static constexpr int kMaxPictureSide = 7680;           // pixels, each side
    static constexpr qint64 kMaxPictureBytes = 50LL << 20; // 50 MiB
    static constexpr qint64 kMaxAudioBytes = 100LL << 20;  // 100 MiB
    // Why a picture or audio file may not become a material: the error code
    // of the refusal (DatacourtError.h), ErrNone when it may. A file that is
    // not audio is judged as a picture: its size limits by its header first,
    // then the whole picture is decoded (ErrPictureUnreadable when it cannot
    // be, as for a file cut short, or when the JPEG decoder warns of spoiled
    // data while decoding it on the calling thread). The store's import and
    // every chooser decide by this; it may run on any thread.
    static int limitRefusal(const QString& strPath);
    // False refuses the file; strMessage then holds the refusal's error text,
    // the same that a refused import leaves as the last error.
    static bool isPicResOverLimit(const QString& strPath, QString& strMessage);
};

// Length of an audio or video file with FFmpeg.
class DATACOURT_EXPORT CFFmpegVideoDuration
{
public:
    bool openVideo(const std::string& strPath, bool bKeepOpen);
    int videoDuration() const { return m_nSeconds; } // rounded up
    // First video frame as an image; null when there is none.
    static QImage firstFrame(const std::string& strPath);

private:
    int m_nSeconds = 0;
};

// Encryption text (checksum) of a material file for its document.
struct DATACOURT_EXPORT CMaterialEncrypt
{
    // Hex SHA-256 of the file; empty when unreadable.
    static std::string genEncrpty(const std::string& strPath);
};

} // namespace Datacourt
