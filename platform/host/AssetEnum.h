// Host stand-in: the enumeration of the external files a scene uses. The host
// calls EnumAuxFiles on the scene's root objects; every animatable lists its
// own files and passes the call on to what it references, each object once
// per enumeration.
#pragma once

#include "host/CStr.h"
#include "win/WinTypes.h"

// With this flag the host wants accessors (which can also repath a file)
// rather than plain paths.
inline constexpr DWORD FILE_ENUM_ACCESSOR_INTERFACE = 0x00000001;

// One file of an object: its path, and how to point the object at another.
class IAssetAccessor {
public:
    virtual ~IAssetAccessor() = default;
    virtual CStr GetPath() const = 0;
    // False when the object refuses the new path.
    virtual bool SetPath(const char* path) = 0;
};

class AssetEnumCallback {
public:
    virtual ~AssetEnumCallback() = default;
    virtual void RecordAsset(const char* path) = 0;
    // The accessor lives only for the call.
    virtual void RecordAccessor(IAssetAccessor& accessor) { RecordAsset(accessor.GetPath().data()); }
};
