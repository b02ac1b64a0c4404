#pragma once
#include <QObject>

namespace Velmora {

// The device SDK's (Fieldlink) exception notice. InitException sets how the
// SDK checks that devices are online and installs the SDK's exception
// callback; each loss and each return of the SDK's exchange with a device is
// logged and re-emitted as SignalReveiveException.
//
// Threads: built, initialised and deleted on the GUI thread; the signal is
// emitted on the SDK's thread, so receivers on the GUI thread get it queued
// (the type is registered as "CServerException::ExceptionType").
// The destructor removes the callback first; the SDK's removal waits for a
// callback in flight, so no callback ever reaches a deleted notice.
class CServerException : public QObject
{
    Q_OBJECT
public:
    enum ExceptionType
    {
        ExchangeLost = 1,    // the SDK lost its exchange with a device
        ExchangeResumed = 2, // the exchange resumed
    };

    explicit CServerException(QObject* parent = nullptr);
    ~CServerException() override;

    // Configures the SDK's device check and installs the callback. The notice
    // is built regardless of the SDK's answers; a refused callback only means
    // that no signal arrives.
    void InitException();

    // The callback handed to the SDK: code, SDK user id of the device login,
    // an unused SDK handle, the notice. Runs on the SDK's thread.
    static void ServerExceptionCallBack(unsigned long dwType, long lUserID, long lHandle, void* pUser);

signals:
    void SignalReveiveException(CServerException::ExceptionType enumExceptionType);

private:
    bool m_bCallbackInstalled = false;
};

} // namespace Velmora

Q_DECLARE_METATYPE(Velmora::CServerException::ExceptionType)
