#pragma once
#include <QString>

namespace Timeweave {

// The schedule editor's configuration file "Timeweave.xml" in the program
// folder: root Timeweave with the switch NeedRotationPageInfo ("true" or
// "TRUE" means on, any other text off; without a readable file it is off).
// The process uses instance(); tests make their own over a file of theirs.
// Read once (ensureLoaded); every change of the switch is written through to
// every NeedRotationPageInfo element of the file, other content left alone;
// the file is never created. Not copyable. GUI thread (instance() itself is
// safe against concurrent first use).
class CScheduleEditorConfig
{
public:
    explicit CScheduleEditorConfig(QString strPath);
    CScheduleEditorConfig(const CScheduleEditorConfig&) = delete;
    CScheduleEditorConfig& operator=(const CScheduleEditorConfig&) = delete;

    // The process's configuration over "<program folder>/Timeweave.xml".
    static CScheduleEditorConfig& instance();

    // Reads the file unless it has been read already.
    void ensureLoaded();
    void load();
    bool isLoaded() const { return m_bLoaded; }

    bool needRotationPageInfo() const { return m_bNeedRotationPageInfo; }
    // Keeps the value and writes it to the file when it differs from the kept
    // one; a failed write is logged and otherwise ignored.
    void setNeedRotationPageInfo(bool bNeed);

private:
    bool write(const QString& strKey, const QString& strValue) const;

    const QString m_strPath;
    bool m_bNeedRotationPageInfo = false;
    bool m_bLoaded = false;
};

} // namespace Timeweave
