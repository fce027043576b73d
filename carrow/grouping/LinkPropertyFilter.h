#pragma once
// A node of a link's filter tree. This header declares what the link
// records ask of the tree's root; the grouping classes supply the filters.

#include "host/ReferenceTarget.h"

class LinkSettings;

class LinkPropertyFilter : public ReferenceTarget {
public:
    // Keeps the settings of the coming update in the filter and its
    // children.
    virtual void SetSettings(const LinkSettings* settings) = 0;
    // Ends the update in the filter and its children.
    virtual void ConcludeUpdate() = 0;
};
