// Host stand-in: the nesting of a shape's closed curves, as OrganizeCurves
// answers it. parents[i] is the index of the curve that directly contains
// curve i, or -1 (open curves are always -1). reverse marks the curves whose
// direction must be turned so that outlines at even depth run
// counter-clockwise in the XY plane and those at odd depth (holes) clockwise.
#pragma once

#include "host/BitArray.h"

#include <vector>

class GenericHierarchy {
public:
    std::vector<int> parents;

    int Count() const { return static_cast<int>(parents.size()); }
    int GetParent(int i) const { return i >= 0 && i < Count() ? parents[static_cast<std::size_t>(i)] : -1; }
    // Nesting depth: 0 for a curve inside no other.
    int Depth(int i) const
    {
        int d = 0;
        for (int p = GetParent(i); p >= 0 && d <= Count(); p = GetParent(p))
            ++d;
        return d;
    }
    void New() { parents.clear(); }
};

class ShapeHierarchy {
public:
    GenericHierarchy hierarchy;
    BitArray reverse;

    void New(int curves = 0)
    {
        hierarchy.parents.assign(static_cast<std::size_t>(curves > 0 ? curves : 0), -1);
        reverse.SetSize(curves);
    }
};
