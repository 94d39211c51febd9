#pragma once

#include <QtGlobal>

#if defined(BELVAR_LIBRARY) && defined(BELVAR_BUILDING)
#define BELVAR_EXPORT Q_DECL_EXPORT
#elif defined(BELVAR_LIBRARY)
#define BELVAR_EXPORT Q_DECL_IMPORT
#else
#define BELVAR_EXPORT
#endif
