#pragma once

#include "dataaccess/Export.h"

// Declarations of the data-access classes for headers that only pass them by pointer or
// reference.
namespace belvar {
inline namespace BELVAR_VARIANT {
class CallBatch;
class ClsConnection;
class clsRecordset;
class DbError;
} // namespace BELVAR_VARIANT
} // namespace belvar
