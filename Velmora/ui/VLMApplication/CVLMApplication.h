#pragma once
#include <QPointer>
#include <QRect>
#include <QtSingleApplication/QtSingleApplication.h>

namespace Velmora {

class CInitLogicalObject;
class CPublicClientController;

// The application object of the main program: brings the client up in a
// fixed order (Init, up to and including the login), finishes the start-up
// after the login (OnInit, reporting 0, 40 and 100, or -1 on failure,
// through SignalInitFinish) and takes everything down again (UnInit).
// GUI thread only.
class CVLMApplication : public SharedTools::QtSingleApplication
{
    Q_OBJECT
public:
    CVLMApplication(const QString& appId, int& argc, char** argv);
    ~CVLMApplication() override;

    bool Init();
    void UnInit();

    bool ShowLogin();
    // The free area of the screen the login dialog was on when it closed
    // (the main window opens centred on it); empty before the login ran.
    QRect GetLoginScreenArea() const { return m_rectLoginScreen; }
    bool InitLogical();
    void InitLogicalServices();
    void UnInitLogical();
    bool InitDatabase();

    // The client controller, created on first call with this object as parent.
    CPublicClientController* controller();

    // Application services run by the start-up.
    void LoadStyle();
    void LoadSkin();
    void InitLoomkit();
    bool IsScreenSizeEnough() const;

    bool notify(QObject* receiver, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SignalInitFinish(int nInitProgressNum);

public slots:
    void OnInit();
    void OnLastWindowClosed();
    void OnAboutToQuit();

private:
    CInitLogicalObject* logicalObject();
    void setDefaultFont();
    void setLanguageFont();

    bool m_bServicesStarted = false;
    QRect m_rectLoginScreen;
    QPointer<CInitLogicalObject> m_pLogicalObject;
};

} // namespace Velmora
