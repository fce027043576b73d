#include "com/SafeArray.h"

#include "com/Unknown.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The element type lives in a hidden prefix before the descriptor, as the
// platform keeps it; 16 bytes keep the descriptor aligned.
constexpr size_t kPrefix = 16;
constexpr UINT kMaxDims = 64;

VARTYPE& TypeOf(SAFEARRAY* array)
{
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - kPrefix);
}

ULONG ElementSize(VARTYPE type)
{
    switch (type) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

USHORT FeaturesOf(VARTYPE type)
{
    switch (type) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
    }
}

// Total element count; false when it overflows what one block can hold.
bool ElementCount(const SAFEARRAY* array, size_t& count)
{
    count = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const size_t n = array->rgsabound[d].cElements;
        if (n != 0 && count > std::numeric_limits<size_t>::max() / n)
            return false;
        count *= n;
    }
    return true;
}

// Row-major: dimension 1 varies slowest.
bool ElementOffset(const SAFEARRAY* array, const LONG* indices, size_t& offset)
{
    size_t flat = 0;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& b = array->rgsabound[d];
        const LONGLONG rel = static_cast<LONGLONG>(indices[d]) - b.lLbound;
        if (rel < 0 || rel >= static_cast<LONGLONG>(b.cElements))
            return false;
        flat = flat * b.cElements + static_cast<size_t>(rel);
    }
    offset = flat * array->cbElements;
    return true;
}

void ReleaseElement(VARTYPE type, void* slot)
{
    switch (type) {
    case VT_BSTR: {
        BSTR* s = static_cast<BSTR*>(slot);
        SysFreeString(*s);
        *s = nullptr;
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown** p = static_cast<IUnknown**>(slot);
        if (*p)
            (*p)->Release();
        *p = nullptr;
        break;
    }
    case VT_VARIANT:
        // A variant element of unknown type cannot be freed; it is dropped.
        if (FAILED(VariantClear(static_cast<VARIANT*>(slot))))
            VariantInit(static_cast<VARIANT*>(slot));
        break;
    default:
        break;
    }
}

// Copies one element into zeroed or released storage at `slot`.
HRESULT CopyElement(VARTYPE type, void* slot, const void* value, ULONG size)
{
    switch (type) {
    case VT_BSTR: {
        const BSTR source = *static_cast<const BSTR*>(value);
        BSTR copy = nullptr;
        if (source) {
            copy = SysAllocStringLen(source, SysStringLen(source));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(slot) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown* p = *static_cast<IUnknown* const*>(value);
        if (p)
            p->AddRef();
        *static_cast<IUnknown**>(slot) = p;
        return S_OK;
    }
    case VT_VARIANT: {
        VARIANT* target = static_cast<VARIANT*>(slot);
        VariantInit(target);
        return VariantCopy(target, static_cast<const VARIANT*>(value));
    }
    default:
        std::memcpy(slot, value, size);
        return S_OK;
    }
}

SAFEARRAY* Allocate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds)
{
    const ULONG size = ElementSize(type);
    if (size == 0 || dims == 0 || dims > kMaxDims || !bounds)
        return nullptr;
    const size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    char* block = static_cast<char*>(std::calloc(1, kPrefix + descriptor));
    if (!block)
        return nullptr;
    SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    TypeOf(array) = type;
    array->cDims = static_cast<USHORT>(dims);
    array->fFeatures = static_cast<USHORT>(FeaturesOf(type) | FADF_HAVEVARTYPE);
    array->cbElements = size;
    for (UINT d = 0; d < dims; ++d)
        array->rgsabound[d] = bounds[d];
    size_t count = 0;
    if (!ElementCount(array, count) || count > std::numeric_limits<size_t>::max() / size) {
        std::free(block);
        return nullptr;
    }
    if (count > 0) {
        array->pvData = std::calloc(count, size);
        if (!array->pvData) {
            std::free(block);
            return nullptr;
        }
    }
    return array;
}

void Free(SAFEARRAY* array)
{
    std::free(array->pvData);
    std::free(reinterpret_cast<char*>(array) - kPrefix);
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds)
{
    return Allocate(type, dims, bounds);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements)
{
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return Allocate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    const VARTYPE type = TypeOf(array);
    if (array->pvData && (type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH || type == VT_VARIANT)) {
        size_t count = 0;
        ElementCount(array, count);
        char* data = static_cast<char*>(array->pvData);
        for (size_t i = 0; i < count; ++i)
            ReleaseElement(type, data + i * array->cbElements);
    }
    Free(array);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == std::numeric_limits<ULONG>::max())
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr))
        return hr;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type)
{
    if (!array || !type)
        return E_INVALIDARG;
    *type = TypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
    const LONGLONG upper = static_cast<LONGLONG>(b.lLbound) + b.cElements - 1;
    if (upper > std::numeric_limits<LONG>::max())
        return DISP_E_OVERFLOW;
    *bound = static_cast<LONG>(upper);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    size_t offset = 0;
    if (!ElementOffset(array, indices, offset))
        return DISP_E_BADINDEX;
    return CopyElement(TypeOf(array), value, static_cast<char*>(array->pvData) + offset, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    if (!array || !indices)
        return E_INVALIDARG;
    const VARTYPE type = TypeOf(array);
    // Strings and interfaces are passed as the element itself, not through a
    // pointer to it, so only they may be null.
    const bool direct = type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH;
    if (!value && !direct)
        return E_INVALIDARG;
    size_t offset = 0;
    if (!ElementOffset(array, indices, offset))
        return DISP_E_BADINDEX;
    void* slot = static_cast<char*>(array->pvData) + offset;
    // Build the copy first so that a failure leaves the old element in place.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)] = {};
    const HRESULT hr = CopyElement(type, fresh, direct ? static_cast<const void*>(&value) : value, array->cbElements);
    if (FAILED(hr))
        return hr;
    ReleaseElement(type, slot);
    std::memcpy(slot, fresh, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy)
{
    if (!source || !copy)
        return E_INVALIDARG;
    *copy = nullptr;
    const VARTYPE type = TypeOf(source);
    SAFEARRAY* result = Allocate(type, source->cDims, source->rgsabound);
    if (!result)
        return E_OUTOFMEMORY;
    size_t count = 0;
    ElementCount(source, count);
    const char* from = static_cast<const char*>(source->pvData);
    char* to = static_cast<char*>(result->pvData);
    for (size_t i = 0; i < count; ++i) {
        const HRESULT hr = CopyElement(type, to + i * source->cbElements, from + i * source->cbElements, source->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}
