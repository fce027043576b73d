// Host stand-in: the base of the objects a scene node shows (geometry,
// shapes, helpers, lights, cameras and the modifier-stack objects above
// them). What a node needs of its object lives here; the geometry classes
// derive from it.
#pragma once

#include "host/ReferenceTarget.h"

class Object : public ReferenceTarget {
public:
    // The object at the bottom of a modifier stack; a plain object is its
    // own base object.
    virtual Object* FindBaseObject() { return this; }
    virtual BOOL IsShapeObject() { return FALSE; }
};
