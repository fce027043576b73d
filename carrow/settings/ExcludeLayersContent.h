#pragma once
// What the drawing settings read from the layer exclusion handed over for a
// new link (the exclude-layers data object of the drawing format implements
// it beside IExcludeLayers): the layer list with its excluded marks and the
// frozen-layer word (0 not chosen, 1 frozen layers are not translated, 2
// they are).

#include "win/WinTypes.h"

class LayerCache;

class ExcludeLayersContent {
public:
    virtual const LayerCache& GetLayers() const = 0;
    virtual DWORD GetFrozenChoice() const = 0;

protected:
    ~ExcludeLayersContent() = default;
};
