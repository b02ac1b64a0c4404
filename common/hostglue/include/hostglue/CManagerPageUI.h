#pragma once
#include <ovixhub/IAbstractManagerUI.h>

#include <QPointer>

namespace Velmora {
class CBaseFrame;
}

namespace hostglue {

// Hands a manager plug-in's page to the host. Keeps the page without owning
// it: deleting the adapter leaves the page (in the host's widget tree)
// alone, and a page deleted by the host leaves the adapter answering empty.
// The constructor gives the page its style sheet (a resource path such as
// ":/VLM/Qss/Fleetdeck/Fleetdeck.qss"). A page that takes commands derives
// and answers handleCommand and showDetail; here they do nothing. GUI
// thread only.
class CManagerPageUI : public ovixhub::IAbstractManagerUI
{
public:
    CManagerPageUI(Velmora::CBaseFrame* pPage, const QString& strStyleSheet);
    ~CManagerPageUI() override;

    QWidget* widget() override;
    QString title() override;
    int pageId() override;
    QPixmap icon() override;
    void resetPage() override;
    // No commands: answers 0.
    int handleCommand(int iType, int iId) override;
    void showDetail(int iId) override;

protected:
    Velmora::CBaseFrame* page() const;

private:
    QPointer<Velmora::CBaseFrame> m_pPage;
};

} // namespace hostglue
