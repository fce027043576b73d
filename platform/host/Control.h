// Host stand-in: controllers, and the two transform controllers the system
// meets: the plain matrix controller (one local matrix, no separate position,
// rotation and scale tracks) that every new node gets, and the wrapper
// transform controller that holds a matrix and a separate scale over an
// inner controller that it keeps for later.
//
// Transform controllers answer a node's local transform. GetValue with
// CTRL_RELATIVE takes the parent's transform in *val (a Matrix3) and answers
// local * parent there; with CTRL_ABSOLUTE it answers the local transform.
// SetValue takes a Matrix3: the new local transform (CTRL_ABSOLUTE) or one
// applied after the current one (CTRL_RELATIVE); its SetXFormPacket form
// takes a world transform with the parent's, from which the local one is
// derived. Controller values are not recorded for undo.
#pragma once

#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/TimeValue.h"

class ClassDesc;
class ClassDirectory;

enum GetSetMethod {
    CTRL_ABSOLUTE = 0,
    CTRL_RELATIVE = 1,
};

// A world transform and the parent's world transform.
struct SetXFormPacket {
    Matrix3 tm = Matrix3(true);
    Matrix3 parent = Matrix3(true);
};

class Control : public ReferenceTarget {
public:
    virtual void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) = 0;
    virtual void SetValue(TimeValue t, void* val, int commit = 1, GetSetMethod method = CTRL_ABSOLUTE) = 0;
    // For transform controllers: local = packet.tm * inverse(packet.parent).
    virtual void SetValue(TimeValue t, SetXFormPacket& packet);
    // A matrix controller answers true; others false.
    virtual bool IsMatrixController() { return false; }
};

inline const Class_ID MATRIX_CONTROL_CLASS_ID(0x2005, 0x0);

class MatrixController : public Control {
public:
    MatrixController();

    Class_ID ClassID() override { return MATRIX_CONTROL_CLASS_ID; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "MatrixController"; }

    using Control::SetValue;
    void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) override;
    void SetValue(TimeValue t, void* val, int commit = 1, GetSetMethod method = CTRL_ABSOLUTE) override;
    bool IsMatrixController() override { return true; }

    const Matrix3& Local() const { return m_local; }

    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

private:
    Matrix3 m_local;
};

// The wrapper's interface (GetInterface(I_WRAPPER_TM_CONTROL)).
inline constexpr ULONG I_WRAPPER_TM_CONTROL = 0xF031;
// Animatable flag of a wrapper whose matrix was baked into its inner
// controller.
inline constexpr DWORD WRAPPER_TM_BAKED = 0x00020000;

class IWrapperTMControl {
public:
    virtual void SetMatrix(const Matrix3& m) = 0;
    virtual Matrix3 GetMatrix() = 0;
    virtual Point3 GetScale() = 0;
    virtual Control* GetInnerController() = 0;
    virtual void SetScale(const Point3& s) = 0;
    // The wrapper takes inner as its reference 0.
    virtual void SetInnerController(Control* inner) = 0;

protected:
    ~IWrapperTMControl() = default;
};

inline const Class_ID WRAPPER_TM_CONTROL_CLASS_ID(0x615B56E4, 0x5F0E6032);

// The node's local transform is Scale(scale) * matrix; the inner controller
// is kept as reference 0 but does not move the node while it is wrapped.
// Setting a local transform sets the matrix so that the product equals it.
// A new wrapper makes a matrix controller as its inner controller on first
// request.
class WrapperTMController : public Control, public IWrapperTMControl {
public:
    WrapperTMController();

    Class_ID ClassID() override { return WRAPPER_TM_CONTROL_CLASS_ID; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "WrapperTMController"; }
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;

    using Control::SetValue;
    void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) override;
    void SetValue(TimeValue t, void* val, int commit = 1, GetSetMethod method = CTRL_ABSOLUTE) override;

    void SetMatrix(const Matrix3& m) override;
    Matrix3 GetMatrix() override { return m_matrix; }
    Point3 GetScale() override { return m_scale; }
    void SetScale(const Point3& s) override;
    Control* GetInnerController() override;
    void SetInnerController(Control* inner) override;

    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;

    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    Matrix3 m_matrix;
    Point3 m_scale;
    Control* m_inner = nullptr;
    bool m_innerMade = false;
};

// Descriptors, for the scene loader.
ClassDesc* GetMatrixControllerDesc();
ClassDesc* GetWrapperTMControllerDesc();
