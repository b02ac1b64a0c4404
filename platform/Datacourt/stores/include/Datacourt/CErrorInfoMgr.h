#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CObjectSingleton.h>

#include <QObject>
#include <QString>

namespace Datacourt {

// Turns error codes into operator texts. One per process
// (Loomkit::CObjectSingleton<CErrorInfoMgr>); any thread may call it, and
// GetErrorInfo answers for the calling thread's own last error.
class DATACOURT_EXPORT CErrorInfoMgr : public QObject, public Loomkit::CObjectSingleton<CErrorInfoMgr>
{
    Q_OBJECT
public:
    explicit CErrorInfoMgr(QObject* parent = nullptr);
    ~CErrorInfoMgr() override;

    // Text of the calling thread's last failed data-library call; empty
    // when the thread has had no failure.
    QString GetErrorInfo() const;
    // Text of one code; a generic text for a code without its own.
    QString GetErrorInfoByCode(int nModule, int nCode) const;
    // Lets another layer (the uplink SDK) give its codes their texts.
    void RegisterErrorText(int nModule, int nCode, const QString& strText);
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CObjectSingleton<Datacourt::CErrorInfoMgr>;
