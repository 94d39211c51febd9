#pragma once

#include <QtGlobal>

// The installed headers carry the library's configuration, so a program compiled against them
// without the CMake package still declares the library's own interface.
#if __has_include("dataaccess/belvar_config.h")
#include "dataaccess/belvar_config.h"
#endif

#if defined(BELVAR_LIBRARY) && defined(BELVAR_BUILDING)
#define BELVAR_EXPORT Q_DECL_EXPORT
#elif defined(BELVAR_LIBRARY)
#define BELVAR_EXPORT Q_DECL_IMPORT
#else
#define BELVAR_EXPORT
#endif

// The program's data access and the library Belvar are built from the same sources but differ
// (connection strings against INI credentials). Each keeps its names in an inline namespace of
// its own, so the two are distinct types with distinct symbols when one process holds both
// (the report plugin carries the program's), while callers keep writing belvar::ClsConnection.
#if defined(BELVAR_LIBRARY)
#define BELVAR_VARIANT library
#else
#define BELVAR_VARIANT program
#endif
