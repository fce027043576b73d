// Host stand-in: the derived object (super class GEN_DERIVOB_CLASS_ID), an
// object with a stack of modifiers over another object. Reference 0 is the
// object below; references 1..n are the modifiers, modifier 0 (reference 1)
// at the top of the stack. Modifiers run from the bottom (index n-1) up.
//
// Adding and deleting modifiers inside an undo hold is undone with the hold.
//
// Eval hands back the object at the top of the stack: the object below
// itself when no modifier applies, otherwise an object the derived object
// owns and keeps until the next change of the stack or its inputs (callers
// must not delete it). The object below is never changed by evaluation.
#pragma once

#include "host/Modifier.h"
#include "host/Object.h"

#include <vector>

inline const Class_ID DERIVED_OBJECT_CLASS_ID(0x3010, 0);

class IDerivedObject : public Object {
public:
    virtual int NumModifiers() = 0;
    // Null for an index outside the stack.
    virtual Modifier* GetModifier(int index) = 0;
    virtual ModContext* GetModContext(int index) = 0;
    // Puts the modifier at index `before` (0 the top, NumModifiers() the
    // bottom; clamped into that range) with a copy of mc (an empty context
    // when null).
    virtual void AddModifier(Modifier* mod, ModContext* mc = nullptr, int before = 0) = 0;
    // Removes the modifier (deleted when nothing else references it).
    virtual void DeleteModifier(int index = 0) = 0;
    virtual Object* GetObjRef() = 0;
    virtual RefResult ReferenceObject(Object* obj) = 0;
};

// A new derived object over obj (may be null).
IDerivedObject* CreateDerivedObject(Object* obj = nullptr);

class DerivedObject : public IDerivedObject {
public:
    DerivedObject() = default;
    ~DerivedObject() override;

    Class_ID ClassID() override { return DERIVED_OBJECT_CLASS_ID; }
    SClass_ID SuperClassID() override { return GEN_DERIVOB_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Derived Object"; }
    const char* GetObjectName() override { return "Derived Object"; }

    int NumModifiers() override { return static_cast<int>(m_mods.size()); }
    Modifier* GetModifier(int index) override;
    ModContext* GetModContext(int index) override;
    void AddModifier(Modifier* mod, ModContext* mc = nullptr, int before = 0) override;
    void DeleteModifier(int index = 0) override;
    Object* GetObjRef() override { return m_obj; }
    RefResult ReferenceObject(Object* obj) override { return ReplaceReference(0, obj); }

    ObjectState Eval(TimeValue t) override;
    Object* FindBaseObject() override;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    int IsShapeObject() override;
    int IsRenderable() override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    void FreeCaches() override { FreeCache(); }

    int NumRefs() override { return 1 + static_cast<int>(m_mods.size()); }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    friend class StackRestore;
    void FreeCache();
    Object* Own(Object* obj);
    // Puts the stack's shape (modifier slots and contexts) on the hold, as
    // it was (start) or as it now is (end), around a change of the stack.
    void HoldStack(bool start);

    Object* m_obj = nullptr;
    std::vector<Modifier*> m_mods;
    std::vector<ModContext> m_contexts;
    // Objects the last evaluation made (copies, conversions, modifier
    // results); the last one is the answer of Eval while valid.
    std::vector<Object*> m_owned;
    Object* m_result = nullptr;
    bool m_cacheValid = false;
};
