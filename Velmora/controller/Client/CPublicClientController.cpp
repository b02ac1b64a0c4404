#include "CPublicClientController.h"

namespace Velmora {

CPublicClientController::CPublicClientController(QObject* parent)
    : QObject(parent)
{
}

CPublicClientController::~CPublicClientController() = default;

CPublicClientController* CPublicClientController::instance()
{
    return nullptr;
}

int CPublicClientController::edition()
{
    const CPublicClientController* controller = instance();
    return controller ? controller->m_nEdition : 0;
}

} // namespace Velmora
