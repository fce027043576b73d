// Host stand-in: the compound-object library. A SimpleComposite holds
// components (operands), each an object with a name, a transform, two pivot
// transforms (the object's offset inside the component, then the pivot), a
// transform controller (which, when present, gives the transform), a hidden
// flag, a selected flag and a sub-material slot. The composite is a shape
// object while every component is one; otherwise it is a geometric object.
//
// References come in rows (IRefArray): row 0 the objects, row 1 the
// controllers; a derived class may add rows (NumRefRows, RefRow). Component i
// of row r is reference i * NumRefRows() + r, so appending a component only
// appends references.
//
// Adding, removing, extracting and cloning components inside an undo hold
// are undone with the hold.
//
// Component slots never compact: Remove drops the component's references and
// leaves an invalid slot (IsValidIndex false) that iterators skip, so every
// other component keeps its index. NumComponents counts the slots.
//
// IComponent (GetInterface(I_COMPONENT)) lets any caller walk the components
// without knowing the class; SimpleLeaf (host/SimpleLeaf.h) answers it as a
// leaf of one component.
#pragma once

#include "host/BitArray.h"
#include "host/ShapeObject.h"
#include "win/WinTypes.h"

#include <memory>
#include <vector>

class Control;
class INode;
class Interface;
class SimpleComposite;

inline const Class_ID SIMPLE_COMPOSITE_CLASS_ID(0x3040, 0);
// GetInterface(ULONG) id of ICompositeSubMtlAPI.
inline constexpr ULONG I_COMPOSITE_SUBMTL_API = 0xF011;

// One row of references of an IRefArray: storage only (the host's reference
// machinery calls Set; callers change references through ReplaceReference).
class IRefArrayRow {
public:
    virtual int Count() = 0;
    virtual ReferenceTarget* Get(int i) = 0;
    virtual void Set(int i, ReferenceTarget* target) = 0;
    virtual void SetCount(int n) = 0;

protected:
    ~IRefArrayRow() = default;
};

// A row of references to targets of class T.
template <class T>
class RefArrayRow final : public IRefArrayRow {
public:
    int Count() override { return static_cast<int>(m_items.size()); }
    ReferenceTarget* Get(int i) override;
    T* Item(int i) const { return i >= 0 && i < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(i)] : nullptr; }
    // A target of another class (only a broken scene file gives one) is
    // stored as null.
    void Set(int i, ReferenceTarget* target) override
    {
        if (i < 0)
            return;
        if (i >= Count())
            m_items.resize(static_cast<std::size_t>(i) + 1, nullptr);
        m_items[static_cast<std::size_t>(i)] = dynamic_cast<T*>(target);
    }
    void SetCount(int n) override { m_items.resize(static_cast<std::size_t>(n < 0 ? 0 : n), nullptr); }

private:
    std::vector<T*> m_items;
};

// Defined out of the class so that T need only be complete where a row is
// used, not where it is declared.
template <class T>
ReferenceTarget* RefArrayRow<T>::Get(int i)
{
    return Item(i);
}

class IRefArray {
public:
    virtual int NumRefRows() = 0;
    // Null for a row beyond NumRefRows.
    virtual IRefArrayRow* RefRow(int row) = 0;

protected:
    ~IRefArray() = default;
};

// Walks the valid components of a compound object, first to last. Delete it
// with DeleteThis when done.
class ComponentIterator {
public:
    virtual ~ComponentIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() = 0;
    virtual int Index() = 0;
    virtual Object* GetComponentObject() = 0;
    virtual Control* GetComponentControl() = 0;
    virtual CStr GetComponentName() = 0;
    virtual bool Hidden() = 0;
    virtual bool Selected() = 0;
    void DeleteThis() { delete this; }
};

// The component interface (GetInterface(I_COMPONENT)); the eighth operation
// tells a leaf (one wrapped object) from a compound.
class IComponent {
public:
    virtual ComponentIterator* MakeIterator() = 0;
    virtual int NumComponents() = 0;
    virtual bool IsValidIndex(int i) = 0;
    virtual Object* GetComponentObject(int i) = 0;
    virtual Control* GetComponentControl(int i) = 0;
    virtual CStr GetComponentName(int i) = 0;
    virtual bool IsComponentHidden(int i) = 0;
    virtual bool IsLeaf() = 0;

protected:
    ~IComponent() = default;
};

// Which slot of the node's multi material a component's faces use in the
// compound's render mesh: -1 (the default) keeps the component's own face
// material ids.
class ICompositeSubMtlAPI {
public:
    virtual int GetComponentSubMtl(int i) = 0;
    virtual bool SetComponentSubMtl(int i, int slot) = 0;

protected:
    ~ICompositeSubMtlAPI() = default;
};

class SimpleCompositeIterator : public ComponentIterator {
public:
    explicit SimpleCompositeIterator(SimpleComposite* composite) : m_composite(composite) { First(); }
    void First() override;
    void Next() override;
    bool IsDone() override;
    int Index() override { return m_index; }
    Object* GetComponentObject() override;
    Control* GetComponentControl() override;
    CStr GetComponentName() override;
    bool Hidden() override;
    bool Selected() override;

protected:
    SimpleComposite* Composite() const { return m_composite; }

private:
    void SkipInvalid();
    SimpleComposite* m_composite;
    int m_index = 0;
};

class SimpleComposite : public ShapeObject, public IRefArray, public IComponent, public ICompositeSubMtlAPI {
public:
    SimpleComposite();
    ~SimpleComposite() override;

    Class_ID ClassID() override { return SIMPLE_COMPOSITE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Composite"; }
    const char* GetObjectName() override { return "Composite"; }
    SClass_ID SuperClassID() override;
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;

    // Components.
    int NumComponents() override { return m_count; }
    bool IsValidIndex(int i) override;
    Object* GetComponentObject(int i) override;
    Control* GetComponentControl(int i) override;
    CStr GetComponentName(int i) override;
    bool IsComponentHidden(int i) override;
    bool IsLeaf() override { return false; }
    ComponentIterator* MakeIterator() override { return new SimpleCompositeIterator(this); }
    int GetComponentSubMtl(int i) override;
    bool SetComponentSubMtl(int i, int slot) override;

    // Appends a component and answers its index (-1 for a null object). The
    // controller, when given, is referenced and gives the transform.
    virtual int Add(Object* obj, const CStr& name, const Matrix3& tm, const Matrix3& objOffset,
                    const Matrix3& pivot, Control* ctrl);
    // Attaches the object a node shows as a new component placed where the
    // node is, relative to the composite's node transform `tm`; with
    // deleteNode the node is deleted afterwards. Answers the index, -1 when
    // the node shows no object or shows this composite.
    virtual int Add(TimeValue t, INode* node, Matrix3& tm, bool deleteNode);
    // The attach of the user interface: Add inside an undo hold ("Attach").
    virtual int AttachObject(TimeValue t, INode* node, Matrix3& tm, bool deleteNode);
    // Drops the component the iterator stands on (its slot stays, invalid).
    virtual void Remove(ComponentIterator& it);
    // Gives every selected component a node of its own (an instance of the
    // component object, or a copy with `copy`), placed where the component
    // shows under `node`. With hideOriginal the component stays hidden in
    // the composite, otherwise it is removed. Answers the nodes made.
    virtual int ExtractOperands(TimeValue t, INode* node, bool copy, bool hideOriginal);
    // Appends a copy of every selected component (object cloned, controller
    // cloned); the copies become the selection. Answers the number copied.
    virtual int CloneSelSubComponents(TimeValue t);
    // While a composite is edited the library keeps the interface and the
    // object here (one composite at a time); the headless host shows no
    // panels, so the panel handles stay null unless a derived class sets
    // them for panels of its own.
    static IObjParam* s_ip;
    static SimpleComposite* s_editObject;
    static HWND s_hPanel;
    static HWND s_hPanel2;
    void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
    void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
    // Refreshes the second panel's component list; with no panel, nothing.
    virtual void SetupUI2() {}
    // Frees what the composite keeps only for display (the combined mesh).
    virtual void DisposeTemporary();

    void SetComponentName(int i, const CStr& name);
    void SetComponentHidden(int i, bool hidden);
    void SetComponentSelected(int i, bool selected);
    bool IsComponentSelected(int i);
    // The component's transform at t (its controller's value when it has
    // one), and its pivots.
    Matrix3 GetComponentTM(TimeValue t, int i);
    void SetComponentTM(TimeValue t, int i, const Matrix3& tm);
    Matrix3 GetComponentObjOffset(int i);
    Matrix3 GetComponentPivot(int i);
    // The matrix that takes the component object's points into the
    // composite: object offset, then pivot, then the component transform.
    Matrix3 ComponentToComposite(TimeValue t, int i);

    // While locked, changes of components do not reach the composite's
    // dependents (one notification at the end instead of one per step).
    void LockComponents() { ++m_lock; }
    void UnlockComponents();

    // IRefArray: rows 0 (objects) and 1 (controllers).
    int NumRefRows() override { return 2; }
    IRefArrayRow* RefRow(int row) override;
    int RefIndex(int component, int row) { return component * NumRefRows() + row; }

    // Object.
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int IsShapeObject() override;
    int IsRenderable() override;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    BOOL PolygonCount(TimeValue t, int& numFaces, int& numVerts) override;
    // The nearest hit among the visible components, in the composite's space.
    int IntersectRay(TimeValue t, Ray& ray, float& at, Point3& norm) override;
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    void FreeCaches() override;
    int NumberOfCurves() override;
    BOOL CurveClosed(TimeValue t, int curve) override;
    void MakeBezier(TimeValue t, BezierShape& shape) override;
    BOOL CanMakeBezier() override { return IsShapeObject(); }
    void MakePolyShape(TimeValue t, PolyShape& shape, int steps = -1, BOOL optimize = FALSE) override;
    int MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType) override;

    // References.
    int NumRefs() override { return m_count * NumRefRows(); }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;

    // Clone: a new SimpleComposite with every component (all rows) cloned
    // through remap. A derived class makes its own object and calls
    // CloneComponents into it.
    ReferenceTarget* Clone(RemapDir& remap) override;
    void CloneComponents(SimpleComposite* target, RemapDir& remap);
    // The base block: chunks at the current level (slot count, then one
    // chunk per slot). Load restores the slot count first so the host can
    // restore the references.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;
    // Called whenever the slot count grows to newCount; derived classes grow
    // their own per-component arrays here (and call the base).
    virtual void EnlargeAndInitializeArrays(int newCount);
    void InvalidateCache();

private:
    struct Component {
        CStr name;
        Matrix3 tm{true};
        Matrix3 objOffset{true};
        Matrix3 pivot{true};
        bool valid = false;
        bool hidden = false;
        bool selected = false;
        int subMtl = -1;
    };
    friend class SlotsRestore;
    friend class SlotRestore;
    Component* Slot(int i);
    bool BuildMesh(TimeValue t, Mesh& out);
    // Puts the slots as they are on the hold, to be restored on undo (start)
    // or on redo (end) around a change of the components.
    void HoldSlots(bool start);
    // The same for a change of slot `index` and of the slot count only.
    void HoldSlot(int index, bool start);

    RefArrayRow<Object> m_objects;
    RefArrayRow<Control> m_controls;
    std::vector<Component> m_slots;
    int m_count = 0;
    int m_lock = 0;
    bool m_changedWhileLocked = false;
    std::unique_ptr<Mesh> m_mesh;  // combined render mesh, rebuilt on demand
};

// The node that shows obj itself: the first node among its dependents,
// reached directly or through derived objects and leaves (not through
// compounds that hold it). Null when none does.
INode* FindNodeShowingObject(Object* obj);
// The ambient transform of obj: what takes its points to the world, climbing
// through derived objects and leaves (identity), compounds (the transform of
// the component that holds it) and ending at the first node (its object
// transform). False, with tm the identity, when no node is reached.
bool GetAmbientTransform(TimeValue t, Object* obj, Matrix3& tm);
