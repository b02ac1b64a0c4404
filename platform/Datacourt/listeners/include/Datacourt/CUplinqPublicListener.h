#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CObjectSingleton.h>

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace Datacourt {

// The client's public listener: the storage library's information-publish
// server in publish mode on the schedule port. Terminals told to fetch a
// release connect here and fetch the schedule or program package
// (PublishPackage); each connection gets a link handle and is followed by
// CGetUploadProcessThreadPool. Terminals told to take a screenshot upload
// their picture here: it is accepted only for a request index the command
// layer recorded (CScreenShotRequests), only from the address of the
// terminal the command went to, and once per command: the first upload to
// begin takes the request (asked by the server at the screenshot's command,
// before any picture byte, while the request is pending; from then on the
// server's minimum rate alone bounds how long the upload may take), a
// second is refused; and only when it decodes as a picture of at
// most 8192 pixels a side (decoded on the server's receive thread); anything
// else is refused (the terminal's link is closed unacknowledged) and
// logged. An accepted picture is written under
// "<program folder>/ScreenShotRecv/" (folder 0700, file 0600) with a name
// the listener makes, and reported with signalDoScreenShotData.
//
// One per process (Loomkit::CObjectSingleton; the application creates it
// after the login). initListener and uninitListener on the GUI thread; the
// other calls from any thread. signalDoScreenShotData is emitted on the
// server's receive threads: receivers on the GUI thread get it queued.
class DATACOURT_EXPORT CUplinqPublicListener : public QObject, public Loomkit::CObjectSingleton<CUplinqPublicListener>
{
    Q_OBJECT
public:
    explicit CUplinqPublicListener(QObject* parent = nullptr);
    ~CUplinqPublicListener() override;

    // Listens on the system manager's local server address and the port
    // configuration's schedule port; false (logged) when it cannot.
    bool initListener();
    // The same on a given address and port (0: the system picks one).
    bool initListener(const std::string& strAddress, int nPort);
    // Stops the listener, ends the following of its connections; the links
    // it ends report nothing (their releases were cut short by the client).
    void uninitListener();
    // The port listened on; 0 when not listening.
    int listenPort() const;
    // How long a schedule's fetch waits for the terminal's material list
    // after the terminal's last answer (60 s; tests shorten it). False when
    // not listening or for a wait that is not positive.
    bool setMaterialListWait(int nMs);

    // Forgets a connection's bookkeeping; later records of it carry the
    // ignore flag. False for an unknown handle.
    bool removeReleaseLinkData(int nLinkHandle);
    // Ends the running transfers to a terminal: each is closed and reported
    // as 104. False when none runs.
    bool cancelReleaseUploadTask(const std::string& strDevAccount);
    // True while a transfer runs.
    bool isTaskActive() const;

signals:
    void signalDoScreenShotData(const int index, const QString path);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CObjectSingleton<Datacourt::CUplinqPublicListener>;
