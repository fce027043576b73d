// COM stand-in: late-bound calls. A dispatch interface maps member names to
// dispatch ids and calls members by id with arguments in a DISPPARAMS block
// (last argument first, as the platform passes them). There are no type
// libraries at run time here: objects answer GetTypeInfoCount with 0 and
// GetTypeInfo with E_NOTIMPL, and name look-up works from a table the object
// supplies (DispLookUpNames).
#pragma once

#include "com/Unknown.h"
#include "com/Variant.h"

struct ITypeInfo;

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    // One id per name; unknown names get DISPID_UNKNOWN and the call answers
    // DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    // DISP_E_MEMBERNOTFOUND for an unknown id, DISP_E_BADPARAMCOUNT for the
    // wrong number of arguments, DISP_E_TYPEMISMATCH (with *argError set to
    // the argument's position in rgvarg) for an argument that cannot be
    // converted.
    virtual HRESULT Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};

// One row of an object's name table.
struct DispatchName
{
    const char16_t* name;
    DISPID id;
};

// Fills `ids` from the table, comparing names without regard to ASCII case.
HRESULT DispLookUpNames(const DispatchName* table, size_t tableSize, LPOLESTR* names, UINT count, DISPID* ids);

// Argument `position` (0 = first in the call, so rgvarg[cArgs - 1 - position])
// converted to `type` into *result, which the caller clears.
// DISP_E_PARAMNOTFOUND when there are too few arguments,
// DISP_E_TYPEMISMATCH with *argError set when it cannot be converted. A
// VT_BYREF argument is read through its pointer.
HRESULT DispGetParam(const DISPPARAMS* params, UINT position, VARTYPE type, VARIANT* result, UINT* argError);

// The IDispatch half of a dual interface `Interface` (which derives from
// IDispatch): names come from DispatchNames, calls go to InvokeMember. An
// exception thrown by InvokeMember is answered as DISP_E_EXCEPTION. The
// reserved interface id of GetIDsOfNames and Invoke must be GUID_NULL.
template <class Interface>
class DispatchImpl : public Interface
{
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (reserved != GUID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        size_t tableSize = 0;
        const DispatchName* table = DispatchNames(tableSize);
        return DispLookUpNames(table, tableSize, names, count, ids);
    }
    HRESULT Invoke(DISPID member, REFIID reserved, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO*, UINT* argError) override
    {
        if (reserved != GUID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (result)
            VariantInit(result);
        try {
            return InvokeMember(member, flags, params ? *params : none, result, argError);
        } catch (...) {
            return DISP_E_EXCEPTION;
        }
    }

protected:
    ~DispatchImpl() = default;

    // The object's names and their ids.
    virtual const DispatchName* DispatchNames(size_t& count) const = 0;
    // Calls member `member`; DISP_E_MEMBERNOTFOUND for an id it does not have.
    virtual HRESULT InvokeMember(DISPID member, WORD flags, const DISPPARAMS& params, VARIANT* result, UINT* argError) = 0;
};
