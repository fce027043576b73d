#pragma once
// One entry's scene objects of the object table (QeObjectTable): its node,
// its object and its flags. This header declares what the link records
// call; the grouping classes supply the record itself.

#include "host/INode.h"
#include "host/ReferenceTarget.h"

class Object;

class QeObjectTableRecord : public ReferenceTarget {
public:
    // The record belongs to model space (flag 0x20000).
    virtual bool IsModelSpace() const = 0;
    // Appends the record's scene nodes.
    virtual void GetNodes(INodeTab& nodes) = 0;
    // The base object under the record's node (the scene object the record
    // made), or null.
    virtual Object* BaseObject() const = 0;
};
