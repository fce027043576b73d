// COM stand-in: automation values. A VARIANT owns what it holds: a BSTR, an
// interface reference or a SAFEARRAY is freed or released by VariantClear, and
// VariantCopy makes a deep copy. VT_BYREF values point at storage owned by the
// caller and are never freed. Only the types the module and its services pass
// are handled; anything else answers DISP_E_BADVARTYPE.
#pragma once

#include "com/BStr.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DISPID = LONG;
using LCID = DWORD;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        SHORT iVal;
        USHORT uiVal;
        CHAR cVal;
        BYTE bVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        void* byref;
        LONG* plVal;
        ULONG* pulVal;
        SHORT* piVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
    };
};

using VARIANTARG = VARIANT;

void VariantInit(VARIANT* value);
// Frees what the value owns and leaves it VT_EMPTY. DISP_E_BADVARTYPE, with
// the value untouched, for a type this stand-in does not know.
HRESULT VariantClear(VARIANT* value);
// Clears `target`, then deep-copies `source` into it. On failure `target` is
// left VT_EMPTY.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts between the numeric types, VT_BOOL and VT_BSTR (decimal text).
// DISP_E_OVERFLOW when the value does not fit, DISP_E_TYPEMISMATCH when no
// conversion exists. `target` may be `source`.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE type);

// Whether a VT_ type (without VT_ARRAY or VT_BYREF) is one this stand-in
// stores in VARIANTs and SAFEARRAYs.
bool IsKnownVarType(VARTYPE type);
