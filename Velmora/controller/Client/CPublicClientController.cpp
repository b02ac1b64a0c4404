/*
 * Creates the uplink listener together with the controller and forwards attach, start and stop to
 * it; the static edition read checks for a live instance first, so it also works before the
 * controller is created.
 */
#include "CPublicClientController.h"

#include "logical/UplinqListener/CUplinqServerListener.h"

namespace Velmora {

CPublicClientController::CPublicClientController(QObject* parent)
    : QObject(parent), m_pUplinqListener(new CUplinqServerListener(this))
{
}

CPublicClientController::~CPublicClientController() = default;

int CPublicClientController::edition()
{
    return HasInstance() ? Instance()->m_nEdition : 0;
}

void CPublicClientController::attachUplinqCenter(CUplinqCenter* pCenter)
{
    m_pUplinqListener->attachCenter(pCenter);
}

void CPublicClientController::startUplinqListening()
{
    m_pUplinqListener->registerToCenter();
}

void CPublicClientController::stopUplinqListening()
{
    m_pUplinqListener->detachCenter();
}

} // namespace Velmora
