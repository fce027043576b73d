#pragma once
// The grouping key of a scene object: a key value and the filter that made
// it. This header declares what the link records ask of a key; the grouping
// classes supply the key itself.

#include "host/ReferenceTarget.h"

class SortKey : public ReferenceTarget {
public:
    // True for the keys of block definitions.
    virtual bool IsBlockDefinition() const = 0;
};
