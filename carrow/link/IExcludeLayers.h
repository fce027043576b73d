#pragma once
// The layers chosen for exclusion before the next attach, with the user's
// choice about frozen layers (0 not chosen yet, 1 frozen layers are not
// translated, 2 they are).

#include "host/CStr.h"
#include "win/WinTypes.h"

class ILinkableFile;

inline constexpr ULONG kExcludeLayersInterfaceId = 0x117ff;

class IExcludeLayers {
public:
    virtual ~IExcludeLayers() = default;
    // Runs the layer selection over the file's drawing, starting from the
    // object's own choice or, before any, from the preset section; true when
    // the user confirmed it.
    virtual bool SelectLayers(ILinkableFile* file, const CStr& presetSection) = 0;
    virtual void DeleteThis() = 0;
};
