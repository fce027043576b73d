/*
 * Resolves member names to ids and converts call arguments for late-bound objects. DispLookUpNames
 * walks the caller's table with an ASCII-only case fold. DispGetParam finds the argument in the
 * reversed block, follows a by-reference pointer into a temporary view, then copies or converts
 * the value into the caller's result. No state is kept between calls.
 */
#include "com/Dispatch.h"

namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
        if (*a == 0)
            return true;
    }
}

// The value a by-reference argument points at, as a plain VARIANT view.
bool Dereference(const VARIANT& arg, VARIANT& plain)
{
    VariantInit(&plain);
    const VARTYPE type = arg.vt & static_cast<VARTYPE>(~VT_BYREF);
    if (!arg.byref)
        return false;
    // Only one level is followed: a variant that itself holds a by-reference value is refused.
    if (type == VT_VARIANT) {
        plain = *arg.pvarVal;
        return !(plain.vt & VT_BYREF);
    }
    plain.vt = type;
    if (type & VT_ARRAY) {
        plain.parray = *arg.pparray;
        return true;
    }
    // Pointers are copied as they are, with no added reference or duplicated string, so the view
    // must not be cleared.
    switch (type) {
    case VT_I4: plain.lVal = *arg.plVal; return true;
    case VT_UI4: plain.ulVal = *arg.pulVal; return true;
    case VT_I2: plain.iVal = *arg.piVal; return true;
    case VT_R8: plain.dblVal = *arg.pdblVal; return true;
    case VT_BOOL: plain.boolVal = *arg.pboolVal; return true;
    case VT_BSTR: plain.bstrVal = *arg.pbstrVal; return true;
    case VT_UNKNOWN: plain.punkVal = *arg.ppunkVal; return true;
    case VT_DISPATCH: plain.pdispVal = *arg.ppdispVal; return true;
    default: return false;
    }
}

} // namespace

HRESULT DispLookUpNames(const DispatchName* table, size_t tableSize, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    // A miss does not stop the loop: with three names and the second unknown, the first and third
    // still get their ids.
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (!names[i]) {
            hr = DISP_E_UNKNOWNNAME;
            continue;
        }
        for (size_t k = 0; k < tableSize; ++k) {
            if (SameName(names[i], table[k].name)) {
                ids[i] = table[k].id;
                break;
            }
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispGetParam(const DISPPARAMS* params, UINT position, VARTYPE type, VARIANT* result, UINT* argError)
{
    if (!params || !result)
        return E_INVALIDARG;
    VariantInit(result);
    if (position >= params->cArgs || !params->rgvarg)
        return DISP_E_PARAMNOTFOUND;
    // With cArgs 3, position 0 reads rgvarg[2] and position 2 reads rgvarg[0]; the check above
    // keeps the subtraction from wrapping.
    const UINT index = params->cArgs - 1 - position;
    const VARIANT& arg = params->rgvarg[index];
    VARIANT plain;
    const VARIANT* source = &arg;
    if (arg.vt & VT_BYREF) {
        if (!Dereference(arg, plain)) {
            if (argError)
                *argError = index;
            return DISP_E_TYPEMISMATCH;
        }
        source = &plain;
    }
    HRESULT hr = S_OK;
    // Objects and arrays are not converted: the stored type must equal the requested one.
    if ((type & VT_ARRAY) || type == VT_UNKNOWN || type == VT_DISPATCH || source->vt == VT_UNKNOWN
        || source->vt == VT_DISPATCH || (source->vt & VT_ARRAY)) {
        hr = source->vt == type ? VariantCopy(result, source) : DISP_E_TYPEMISMATCH;
    } else {
        hr = VariantChangeType(result, source, 0, type);
    }
    // argError gets the index in rgvarg, not the position in the call.
    if (FAILED(hr) && argError && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW))
        *argError = index;
    if (hr == DISP_E_OVERFLOW)
        hr = DISP_E_TYPEMISMATCH;
    return hr;
}
