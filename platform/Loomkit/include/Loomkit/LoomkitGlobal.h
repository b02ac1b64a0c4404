// Export macro of the Loomkit widget toolkit.
#pragma once
#include <QtGlobal>

#if defined(LOOMKIT_LIBRARY)
#define LOOMKIT_EXPORT Q_DECL_EXPORT
#else
#define LOOMKIT_EXPORT Q_DECL_IMPORT
#endif
