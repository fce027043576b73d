#pragma once
// The helper object that marks a linked drawing's origin in the scene and
// parents the link's nodes. The object table makes it through its class
// descriptor (HELPER_CLASS_ID, LinkOriginPtHelper::CLASSID) with loading
// off and hands it the outline of the drawing format. This header declares
// what the object table calls; the linked scene object classes supply the
// helper itself.

#include "host/Class_ID.h"
#include "host/Object.h"

class Point3;

class LinkOriginPtHelper : public HelperObject {
public:
    static constexpr Class_ID CLASSID{0x49DD4A8C, 0x786D436E};

    // Replaces the outline by a copy of count points; a count below 1
    // leaves an empty outline.
    virtual void SetOutline(const Point3* points, int count) = 0;
};
