#pragma once
// A small drive for export tests: a folder that acts as a drive of a given
// capacity, in allocation units of kUnit bytes. Its free room is what the
// entries under the folder leave (as roomOfFolder counts them); a write that
// would go beyond it takes what fits, then fails with "No space left on
// device". Installs itself as the export's room and write calls for its
// life; one at a time.
#include <QString>

namespace Dispatchly {

class CSmallDrive
{
public:
    static constexpr qint64 kUnit = 512;

    CSmallDrive(const QString& strFolder, qint64 nCapacity);
    ~CSmallDrive();
    CSmallDrive(const CSmallDrive&) = delete;
    CSmallDrive& operator=(const CSmallDrive&) = delete;

    void setCapacity(qint64 nCapacity);
    // What the entries under the folder take now.
    qint64 used() const;
    // A write to a file of this name fails as on a full drive after its
    // first few bytes (empty: none).
    void fillAt(const QString& strName);
};

} // namespace Dispatchly
