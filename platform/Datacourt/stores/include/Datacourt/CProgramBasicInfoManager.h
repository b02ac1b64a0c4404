#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"
#include "Datacourt/CProgramBasicInfo.h"
#include "Datacourt/CProgramBasicInfoManagerObserver.h"
#include "Datacourt/ProgramRecords.h"

#include <Keel/CObserverableWrap.h>
#include <Keel/CSingleton.h>

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Datacourt {

// Store of the programs: index rows and program documents in the "Velmo"
// database, thumbnails at "<program folder>/ProgramResources/Screenshots/
// Program_<id>.png". One per process (Keel::CSingleton); started and stopped
// on the GUI thread; every other call is thread-safe (saveProgram and
// deleteProgramByID run on pool threads). Observers are called on the GUI
// thread; a change made on any thread is posted there.
class DATACOURT_EXPORT CProgramBasicInfoManager
    : public CManagerShell,
      public Keel::CObserverableWrap<CProgramBasicInfoManager, CProgramBasicInfoManagerObserver>
{
public:
    CProgramBasicInfoManager();
    ~CProgramBasicInfoManager() override;

    bool initManager();
    bool unInitManager();

    // Returns only when no notification into this observer runs.
    bool SyncUnregisterObserver(CProgramBasicInfoManagerObserver* pObserver) { return UnregisterObserver(pObserver); }

    std::vector<std::weak_ptr<CProgramBasicInfo>> getAllProgramBasicInfo() const;
    std::weak_ptr<CProgramBasicInfo> getProgramBasicInfoByID(unsigned nId) const;

    bool getProgramInfoByID(ProgramModuleNameSpace::Program& program, int nId) const;
    bool getProgramInfoByID(unsigned nId, ProgramModuleNameSpace::Program& program) const
    {
        return getProgramInfoByID(program, static_cast<int>(nId));
    }
    // Whether another program has this name (with bModify, program nId does not count).
    bool isProgramExist(const std::string& strName, bool bModify, int nId) const;
    // Stores a new (id 0) or an existing program; the record then holds the
    // stored id. A null thumbnail leaves the thumbnail file as it is.
    bool saveProgram(ProgramModuleNameSpace::Program& program, const QImage& thumbnail);
    // Refused with ErrProgramReleasing while the program is being released.
    bool deleteProgramByID(unsigned nId);

    // Sets the modification time (ISO 8601), for seeding tools and tests.
    bool setProgramModTime(unsigned nId, const QString& strIsoTime);

    // Whether a program is being released; release management answers it
    // from its tasks, on whatever thread asks. Called without the store's lock.
    using ReleaseQuery = std::function<bool(unsigned nProgramId)>;
    // Installs the answer (an empty one: no program is being released).
    void setReleaseQuery(ReleaseQuery query);
    // True while released; then the last error is ErrProgramReleasing.
    bool isProgramReleasing(unsigned nId) const;

    static QString thumbnailPath(unsigned nId);

private:
    bool askReleasing(unsigned nId) const;
    void post(int nKind, unsigned nId);

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
