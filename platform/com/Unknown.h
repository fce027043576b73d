// COM stand-in: the root interface and the class-object interface. In-process
// only: an interface is a class of pure virtual methods called directly, with
// no marshalling. Interfaces have no virtual destructor; an object is freed by
// its own Release when the last reference goes. No method lets an exception
// out: failures are answered as HRESULTs.
#pragma once

#include "com/Guid.h"

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown
{
    // Answers S_OK and a new reference in *out for a supported interface;
    // E_NOINTERFACE and a null *out otherwise; E_POINTER when out is null.
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    // Both answer the new count, for diagnostics only.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown
{
    // A new instance, asked for `iid`. A non-null outer object (aggregation)
    // is refused with CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
    // TRUE keeps the serving module loaded until a matching FALSE.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
