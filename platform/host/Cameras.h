// Host stand-in: cameras (super class CAMERA_CLASS_ID). GenCamera is the free
// camera and, with a target node, the target camera; it looks along the
// node's negative z axis. The field of view is horizontal, in radians, kept
// within 0.001..179 degrees. Values are not animated.
#pragma once

#include "host/Object.h"

inline const Class_ID FREE_CAMERA_CLASS_ID(0x1001, 0);
inline const Class_ID TARGET_CAMERA_CLASS_ID(0x1002, 0);

class CameraObject : public Object {
public:
    SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }

    virtual void SetFOV(TimeValue t, float f) = 0;
    virtual float GetFOV(TimeValue t, Interval& valid) = 0;
    virtual void SetTDist(TimeValue t, float f) = 0;
    virtual float GetTDist(TimeValue t, Interval& valid) = 0;
    virtual void SetOrtho(BOOL b) = 0;
    virtual BOOL IsOrtho() = 0;
    virtual void SetManualClip(int onOff) = 0;
    virtual int GetManualClip() = 0;
    // which: 0 the near plane, 1 the far plane.
    virtual void SetClipDist(TimeValue t, int which, float f) = 0;
    virtual float GetClipDist(TimeValue t, int which, Interval& valid) = 0;
};

class GenCamera : public CameraObject {
public:
    explicit GenCamera(bool targeted = false) : m_targeted(targeted) {}

    Class_ID ClassID() override { return m_targeted ? TARGET_CAMERA_CLASS_ID : FREE_CAMERA_CLASS_ID; }
    void GetClassName(CStr& s) override { s = GetObjectName(); }
    const char* GetObjectName() override { return m_targeted ? "Target Camera" : "Free Camera"; }
    bool IsTargeted() const { return m_targeted; }

    void SetFOV(TimeValue t, float f) override;
    float GetFOV(TimeValue, Interval&) override { return m_fov; }
    void SetTDist(TimeValue, float f) override { m_tdist = f < 0.0f ? 0.0f : f; }
    float GetTDist(TimeValue, Interval&) override { return m_tdist; }
    void SetOrtho(BOOL b) override { m_ortho = b != FALSE; }
    BOOL IsOrtho() override { return m_ortho ? TRUE : FALSE; }
    void SetManualClip(int onOff) override { m_manualClip = onOff != 0; }
    int GetManualClip() override { return m_manualClip ? 1 : 0; }
    void SetClipDist(TimeValue t, int which, float f) override;
    float GetClipDist(TimeValue t, int which, Interval& valid) override;

    void RescaleWorldUnits(float f) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    bool m_targeted;
    bool m_ortho = false;
    bool m_manualClip = false;
    float m_fov = 0.785398f;  // 45 degrees
    float m_tdist = 160.0f;
    float m_clip[2] = {1.0f, 1000.0f};
};
