#pragma once
// The unit-rescale choice of the next attach: whether drawing units are
// converted to scene units, and the drawing-unit index (0 to 19, strings
// 21001 to 21020; the drawing's insertion units minus 1).

#include "host/CStr.h"
#include "win/WinTypes.h"

class ILinkableFile;

inline constexpr ULONG kRescaleFileUnitsInterfaceId = 0x11800;

class IRescaleFileUnits {
public:
    virtual ~IRescaleFileUnits() = default;
    virtual int GetUnitCount() = 0;
    // Callers keep 0 <= index < GetUnitCount (outside: an empty name).
    virtual void GetUnitName(int index, CStr& name) = 0;
    // The drawing's unit index. With reread false and the drawing not open,
    // the stored index (no file access); otherwise the file is opened when
    // needed (failure: 0, nothing changed) and its units are read and stored.
    // A drawing whose unit code has no entry in the list gives an index
    // outside it, which the settings treat as no conversion.
    virtual int GetFileUnits(ILinkableFile* file, bool reread) = 0;
    virtual int GetUnits() = 0;
    virtual void SetRescale(bool on, int units) = 0;
    virtual bool GetRescale() = 0;
    virtual void DeleteThis() = 0;
};
