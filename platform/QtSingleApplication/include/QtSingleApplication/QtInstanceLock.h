#pragma once
#include <QtSingleApplication/QtSingleApplicationExport.h>
#include <QObject>
#include <QString>
#include <memory>

namespace SharedTools {

// The single-instance rule of one application id for the current user: the
// first instance holds a lock file and listens on a local socket; later
// instances find the lock taken and can send it a message. A lock left by a
// crashed instance is stale (its process is gone) and is taken over.
// Lives on the thread that created it; messageReceived arrives there.
class QTSINGLEAPPLICATION_EXPORT QtInstanceLock : public QObject
{
    Q_OBJECT
public:
    // folder holds the lock file; empty means the user's runtime folder.
    explicit QtInstanceLock(const QString& appId, const QString& folder = QString(), QObject* parent = nullptr);
    ~QtInstanceLock() override;

    QString id() const;

    // How long isRunning() waits for another instance to let go of the lock
    // (a program that restarts itself starts before the old one has ended).
    void setLockWaitMs(int waitMs);

    // True when another instance holds the lock. The first call decides;
    // when this instance took the lock it starts listening for messages.
    bool isRunning();

    // Sends a message to the running instance; false when none answers
    // within timeoutMs.
    bool sendMessage(const QString& message, int timeoutMs = 5000);

signals:
    void messageReceived(const QString& message);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace SharedTools
