#include "CPublicClientController.h"

namespace Velmora {

CPublicClientController::CPublicClientController(QObject* parent) : QObject(parent)
{
}

CPublicClientController::~CPublicClientController() = default;

int CPublicClientController::edition()
{
    return HasInstance() ? Instance()->m_nEdition : 0;
}

} // namespace Velmora
