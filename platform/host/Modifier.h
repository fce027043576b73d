// Host stand-in: modifiers, the operations a derived object (host/
// DerivedObject.h) applies in turn to the object below them. An object-space
// modifier (super class OSM_CLASS_ID) works in the object's own space; where
// it sits in a stack it gets a ModContext with the transform and box of the
// object it was applied to.
//
// The modifier's parameters live in parameter blocks; GetParamBlockIndex
// finds a parameter of block 0 by its id (-1 when there is none), and values
// are set through the block at time 0.
#pragma once

#include "host/IParamBlock.h"
#include "host/Object.h"

#include <memory>

// Where a modifier was applied: the object's transform and its box at that
// time (either may be absent). Owns its matrix and box.
class ModContext {
public:
    ModContext() = default;
    ModContext(const Matrix3* tm, const Box3* box);
    ModContext(const ModContext& other);
    ModContext& operator=(const ModContext& other);
    ~ModContext();

    Matrix3* tm = nullptr;
    Box3* box = nullptr;
};

class Modifier : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override { return OSM_CLASS_ID; }

    // The class the input is converted to before ModifyObject (an object
    // that cannot convert passes the modifier by unchanged).
    virtual Class_ID InputType() = 0;
    // Changes os->obj in place, or replaces it by a new object that the
    // caller (the stack) then owns. The input object is the stack's own copy.
    virtual void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) = 0;
    virtual Interval LocalValidity(TimeValue) { return FOREVER; }
    virtual const char* GetObjectName() { return "Modifier"; }

    virtual int NumParamBlocks() { return 0; }
    virtual IParamBlock* GetParamBlock(int) { return nullptr; }
    virtual int GetParamBlockIndex(int id);

    bool IsEnabled() const { return m_enabled; }
    void EnableMod() { m_enabled = true; }
    void DisableMod() { m_enabled = false; }

private:
    bool m_enabled = true;
};
