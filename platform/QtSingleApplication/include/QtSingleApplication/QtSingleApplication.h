#pragma once
#include <QtSingleApplication/QtSingleApplicationExport.h>
#include <QApplication>

namespace SharedTools {

class QtInstanceLock;

// A QApplication that knows whether another instance of the same
// application id already runs for this user (see QtInstanceLock).
// GUI thread only.
class QTSINGLEAPPLICATION_EXPORT QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QtSingleApplication(const QString& appId, int& argc, char** argv);
    ~QtSingleApplication() override;

    QString id() const;
    void setLockWaitMs(int waitMs);
    bool isRunning();
    bool sendMessage(const QString& message, int timeoutMs = 5000);

signals:
    void messageReceived(const QString& message);

private:
    QtInstanceLock* m_pLock;
};

} // namespace SharedTools
