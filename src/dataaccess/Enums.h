#pragma once

#include "dataaccess/Export.h"

// Cursor types, parameter directions and parameter data types, with the values the
// callers and other programs use.
namespace belvar {
inline namespace BELVAR_VARIANT {

enum RecType : int {
    rtForwardOnly = 0,
    rtKeySet = 1,
    rtDinamic = 2,
    rtStatic = 3,
    rtUnspected = -1,
};

enum RecDirection : int {
    rtParamUnknown = 0,
    rtParamInput = 1,
    rtParamOutput = 2,
    rtParamInputOutput = 3,
    rtParamReturnValue = 4,
};

enum DtType : int {
    rtBigInt = 20,
    rtBinary = 128,
    rtBoolean = 11,
    rtBSTR = 8,
    rtChapter = 136,
    rtChar = 129,
    rtCurrency = 6,
    rtDate = 7,
    rtDBDate = 133,
    rtDBTime = 134,
    rtDBTimeStamp = 135,
    rtDecimal = 14,
    rtDouble = 5,
    rtEmpty = 0,
    rtError = 10,
    rtFileTime = 64,
    rtGUID = 72,
    rtIDispatch = 9,
    rtInteger = 3,
    rtIUnknown = 13,
    rtLongVarBinary = 205,
    rtLongVarChar = 201,
    rtLongVarWChar = 203,
    rtNumeric = 131,
    rtPropVariant = 138,
    rtSingle = 4,
    rtSmallInt = 2,
    rtTinyInt = 16,
    rtUnsignedBigInt = 21,
    rtUnsignedInt = 19,
    rtUnsignedSmallInt = 18,
    rtUnsignedTinyInt = 17,
    rtUserDefined = 132,
    rtVarBinary = 204,
    rtVarChar = 200,
    rtVariant = 12,
    rtVarNumeric = 139,
    rtVarWChar = 202,
    rtWChar = 130,
};

} // namespace BELVAR_VARIANT
} // namespace belvar
