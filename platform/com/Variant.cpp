#include "com/Variant.h"

#include "com/Dispatch.h"
#include "com/SafeArray.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// A numeric view of a value for conversion: integers exactly, reals as doubles.
struct Number
{
    bool isReal = false;
    bool isUnsigned = false;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    double d = 0;
};

bool ReadNumber(const VARIANT& v, Number& n)
{
    switch (v.vt) {
    case VT_EMPTY: n.i = 0; return true;
    case VT_I1: n.i = v.cVal; return true;
    case VT_UI1: n.i = v.bVal; return true;
    case VT_I2: n.i = v.iVal; return true;
    case VT_UI2: n.i = v.uiVal; return true;
    case VT_I4: n.i = v.lVal; return true;
    case VT_INT: n.i = v.intVal; return true;
    case VT_UI4: n.i = v.ulVal; return true;
    case VT_UINT: n.i = v.uintVal; return true;
    case VT_I8: n.i = v.llVal; return true;
    case VT_UI8: n.isUnsigned = true; n.u = v.ullVal; return true;
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; return true;
    case VT_R4: n.isReal = true; n.d = v.fltVal; return true;
    case VT_R8: n.isReal = true; n.d = v.dblVal; return true;
    default: return false;
    }
}

bool ParseNumber(BSTR text, Number& n)
{
    const std::string s = Utf8FromBstr(text);
    if (s.empty())
        return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    const long long i = std::strtoll(begin, &end, 10);
    if (errno == 0 && end && *end == '\0') {
        n.i = i;
        return true;
    }
    errno = 0;
    const double d = std::strtod(begin, &end);
    if (errno == 0 && end && *end == '\0' && std::isfinite(d)) {
        n.isReal = true;
        n.d = d;
        return true;
    }
    return false;
}

// Integer conversions round reals half away from zero, as automation does
// for whole-number targets.
template <class T>
HRESULT FitInteger(const Number& n, T& out)
{
    if (n.isReal) {
        const double r = std::round(n.d);
        if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) && r <= static_cast<double>(std::numeric_limits<T>::max())))
            return DISP_E_OVERFLOW;
        out = static_cast<T>(r);
        return S_OK;
    }
    if (n.isUnsigned) {
        if (n.u > static_cast<ULONGLONG>(std::numeric_limits<T>::max()))
            return DISP_E_OVERFLOW;
        out = static_cast<T>(n.u);
        return S_OK;
    }
    if constexpr (std::numeric_limits<T>::is_signed) {
        if (n.i < static_cast<LONGLONG>(std::numeric_limits<T>::min()) || n.i > static_cast<LONGLONG>(std::numeric_limits<T>::max()))
            return DISP_E_OVERFLOW;
    } else {
        if (n.i < 0 || static_cast<ULONGLONG>(n.i) > static_cast<ULONGLONG>(std::numeric_limits<T>::max()))
            return DISP_E_OVERFLOW;
    }
    out = static_cast<T>(n.i);
    return S_OK;
}

double AsDouble(const Number& n)
{
    if (n.isReal)
        return n.d;
    return n.isUnsigned ? static_cast<double>(n.u) : static_cast<double>(n.i);
}

HRESULT WriteNumber(const Number& n, VARTYPE type, VARIANT& out)
{
    HRESULT hr = S_OK;
    switch (type) {
    case VT_I1: hr = FitInteger(n, out.cVal); break;
    case VT_UI1: hr = FitInteger(n, out.bVal); break;
    case VT_I2: hr = FitInteger(n, out.iVal); break;
    case VT_UI2: hr = FitInteger(n, out.uiVal); break;
    case VT_I4: hr = FitInteger(n, out.lVal); break;
    case VT_INT: hr = FitInteger(n, out.intVal); break;
    case VT_UI4: hr = FitInteger(n, out.ulVal); break;
    case VT_UINT: hr = FitInteger(n, out.uintVal); break;
    case VT_I8: hr = FitInteger(n, out.llVal); break;
    case VT_UI8: hr = FitInteger(n, out.ullVal); break;
    case VT_R8: out.dblVal = AsDouble(n); break;
    case VT_R4: {
        const double d = AsDouble(n);
        if (std::fabs(d) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
        break;
    }
    case VT_BOOL: out.boolVal = AsDouble(n) != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: {
        char buffer[64];
        if (n.isReal)
            std::snprintf(buffer, sizeof buffer, "%.17g", n.d);
        else if (n.isUnsigned)
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(n.u));
        else
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.i));
        out.bstrVal = SysAllocStringFromUtf8(buffer);
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    if (SUCCEEDED(hr))
        out.vt = type;
    return hr;
}

} // namespace

bool IsKnownVarType(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_BOOL: case VT_ERROR:
    case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: case VT_VARIANT:
        return true;
    default:
        return false;
    }
}

void VariantInit(VARIANT* value)
{
    if (!value)
        return;
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->ullVal = 0;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    const VARTYPE vt = value->vt;
    if (vt & VT_BYREF) {
        if (!IsKnownVarType(vt & VT_TYPEMASK))
            return DISP_E_BADVARTYPE;
    } else if (vt & VT_ARRAY) {
        const HRESULT hr = SafeArrayDestroy(value->parray);
        if (FAILED(hr))
            return hr;
    } else {
        switch (vt) {
        case VT_BSTR: SysFreeString(value->bstrVal); break;
        case VT_UNKNOWN:
            if (value->punkVal)
                value->punkVal->Release();
            break;
        case VT_DISPATCH:
            if (value->pdispVal)
                value->pdispVal->Release();
            break;
        default:
            if (!IsKnownVarType(vt) || vt == VT_VARIANT)
                return DISP_E_BADVARTYPE;
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    HRESULT hr = VariantClear(target);
    if (FAILED(hr))
        return hr;
    VARIANT copy = *source;
    const VARTYPE vt = source->vt;
    if (vt & VT_BYREF) {
        if (!IsKnownVarType(vt & VT_TYPEMASK))
            return DISP_E_BADVARTYPE;
    } else if (vt & VT_ARRAY) {
        copy.parray = nullptr;
        if (source->parray) {
            hr = SafeArrayCopy(source->parray, &copy.parray);
            if (FAILED(hr))
                return hr;
        }
    } else {
        switch (vt) {
        case VT_BSTR:
            if (source->bstrVal) {
                copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
                if (!copy.bstrVal)
                    return E_OUTOFMEMORY;
            }
            break;
        case VT_UNKNOWN:
            if (copy.punkVal)
                copy.punkVal->AddRef();
            break;
        case VT_DISPATCH:
            if (copy.pdispVal)
                copy.pdispVal->AddRef();
            break;
        default:
            if (!IsKnownVarType(vt) || vt == VT_VARIANT)
                return DISP_E_BADVARTYPE;
        }
    }
    *target = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT, VARTYPE type)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (source->vt == type) {
        if (target == source)
            return S_OK;
        return VariantCopy(target, source);
    }
    if (source->vt == VT_EMPTY && type == VT_BSTR) {
        // An empty value reads as the empty string, not as "0".
        const HRESULT cleared = VariantClear(target);
        if (FAILED(cleared))
            return cleared;
        target->vt = VT_BSTR;
        target->bstrVal = nullptr;
        return S_OK;
    }
    Number n;
    if (source->vt == VT_BSTR) {
        if (!ParseNumber(source->bstrVal, n))
            return DISP_E_TYPEMISMATCH;
    } else if (!ReadNumber(*source, n)) {
        return DISP_E_TYPEMISMATCH;
    }
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = WriteNumber(n, type, result);
    if (FAILED(hr))
        return hr;
    const HRESULT cleared = VariantClear(target);
    if (FAILED(cleared)) {
        VariantClear(&result);
        return cleared;
    }
    *target = result;
    return S_OK;
}
