/*
 * Puts the single-instance rule into the application object by forwarding its calls to one
 * QtInstanceLock, created as its QObject child and so deleted with it.
 */
#include "QtSingleApplication/QtSingleApplication.h"

#include "QtSingleApplication/QtInstanceLock.h"

namespace SharedTools {

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv), m_pLock(new QtInstanceLock(appId, QString(), this))
{
    connect(m_pLock, &QtInstanceLock::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication() = default;

QString QtSingleApplication::id() const
{
    return m_pLock->id();
}

void QtSingleApplication::setLockWaitMs(int waitMs)
{
    // Has an effect only before the first isRunning() or sendMessage(), which settles the answer.
    m_pLock->setLockWaitMs(waitMs);
}

bool QtSingleApplication::isRunning()
{
    return m_pLock->isRunning();
}

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    return m_pLock->sendMessage(message, timeoutMs);
}

} // namespace SharedTools
