#pragma once
// The link table's interface as the module's shared utilities reach it: the
// scene's link table hands it out for GetInterface(kOrloLinkTableInterfaceId).
// The link table adds its own operations here; the utilities of this folder
// need its format registry only.

#include "host/Class_ID.h"
#include "win/WinTypes.h"

class FormatRegistry;

inline constexpr ULONG kOrloLinkTableInterfaceId = 0x11738;
inline constexpr Class_ID kLinkTableClassId(0xa20bbe82, 0x070c763d);

class IOrloLinkTable {
public:
    // The registry of formats and translators that the table owns.
    virtual FormatRegistry* GetFormatRegistry() = 0;

protected:
    ~IOrloLinkTable() = default;
};
