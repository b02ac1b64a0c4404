#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

#include <QStringList>

#include <shared_mutex>
#include <string>

class QLabel;

namespace Loomkit {
class CIconToolButton;
class CPasswordLineEdit;
class CPushButton;
} // namespace Loomkit

namespace Fleetdeck {

// The panel that slides in over the device page to change the general
// authentication code, the code every uplink terminal without a key of its
// own proves. It rates the typed code (four bars and a word), refuses an
// empty code, a code rated 0 and the code in use, stores a new code
// (GeneralAuthenticationCodeMgr) and pushes it in parallel, on the plug-in's
// work group, to every online screen terminal without a key of its own,
// while the toolkit's wait watcher covers the window. Each terminal that did
// not take the code gets one toast naming it. The code is never logged and
// leaves only in the command layer's sealed key push. Owns its form. GUI
// thread; the push jobs share only the failure list, under its mutex.
class GeneralAuthenticationConfig : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    GeneralAuthenticationConfig(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~GeneralAuthenticationConfig() override;

    // Empties the field (and the strength display); the page calls it before each opening.
    void clearCode();

public slots:
    void onConfirmBtnClicked();
    void onCancle();
    void onEditPassword(const QString& strPassword);

private:
    void setupUi();
    // Sends the code to every keyless online terminal and waits for all (a Qt pool thread).
    void push(const std::string& strCode);
    // One terminal (a work-group thread): true when it took the code.
    bool pushTo(const std::string& strDeviceId, const std::string& strCode, long lLoginHandle);
    void addFailure(const std::string& strDeviceId, const QString& strWhat);

    QStringList m_listFailedInfo;
    std::shared_mutex m_mutexFailedInfo;

    QLabel* m_pTitle = nullptr;
    Loomkit::CIconToolButton* m_pCloseButton = nullptr;
    QLabel* m_pCodeLabel = nullptr;
    Loomkit::CPasswordLineEdit* m_pEdit = nullptr;
    QLabel* m_pLevelFirst = nullptr;
    QLabel* m_pLevelSecond = nullptr;
    QLabel* m_pLevelThird = nullptr;
    QLabel* m_pLevelFourth = nullptr;
    QLabel* m_labelLocalPwdLevel = nullptr;
    Loomkit::CPushButton* m_pConfirm = nullptr;
    Loomkit::CPushButton* m_pCancel = nullptr;
};

} // namespace Fleetdeck
