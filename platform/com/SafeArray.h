// COM stand-in: automation arrays. An array owns its elements: BSTR and
// VARIANT elements are freed and interface elements released when it is
// destroyed, and element access copies (GetElement hands out a copy the
// caller owns; PutElement stores a copy). Bounds are kept in the order the
// caller gave them: rgsabound[0] is dimension 1. Every index is checked
// against the bounds; an array that is locked cannot be destroyed.
#pragma once

#include "com/Variant.h"

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

using LPSAFEARRAY = SAFEARRAY*;

// Null for an unknown element type, zero or too many dimensions, or a total
// size that does not fit in memory. Elements start zeroed (empty strings,
// null interfaces, VT_EMPTY variants).
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// DISP_E_ARRAYISLOCKED while locked; S_OK for null.
HRESULT SafeArrayDestroy(SAFEARRAY* array);

HRESULT SafeArrayLock(SAFEARRAY* array);
// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks and answers the element block; SafeArrayUnaccessData unlocks.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// `dim` counts from 1; DISP_E_BADINDEX outside 1..cDims.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);

// `indices` holds one index per dimension, dimension 1 first.
// DISP_E_BADINDEX for an index outside its bounds. GetElement writes to
// `value` as a pointer to the element type. PutElement takes a BSTR or an
// interface pointer as `value` itself, any other type through a pointer.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
// A deep copy of the whole array.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
