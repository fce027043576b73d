// Host stand-in: lights (super class LIGHT_CLASS_ID). GenLight is the one
// class behind the omni, spot and directional lights; its class id follows
// its type. A spot and a directional light shine along the node's negative
// z axis; a spot's cone is given by its hotspot and falloff, full angles in
// degrees, the falloff never below the hotspot. Values are not animated: a
// value set at any time holds at every time.
#pragma once

#include "host/Object.h"

inline const Class_ID OMNI_LIGHT_CLASS_ID(0x1011, 0);
inline const Class_ID SPOT_LIGHT_CLASS_ID(0x1012, 0);
inline const Class_ID DIR_LIGHT_CLASS_ID(0x1013, 0);

enum GenLightType {
    OMNI_LIGHT = 0,
    TSPOT_LIGHT = 1,
    DIR_LIGHT = 2,
};

class LightObject : public Object {
public:
    SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }

    virtual void SetUseLight(int onOff) = 0;
    virtual BOOL GetUseLight() = 0;
    virtual void SetRGBColor(TimeValue t, const Point3& rgb) = 0;
    virtual Point3 GetRGBColor(TimeValue t, Interval& valid) = 0;
    virtual void SetIntensity(TimeValue t, float f) = 0;
    virtual float GetIntensity(TimeValue t, Interval& valid) = 0;
    virtual void SetHotspot(TimeValue t, float f) = 0;
    virtual float GetHotspot(TimeValue t, Interval& valid) = 0;
    virtual void SetFallsize(TimeValue t, float f) = 0;
    virtual float GetFallsize(TimeValue t, Interval& valid) = 0;
    virtual void SetTDist(TimeValue t, float f) = 0;
    virtual float GetTDist(TimeValue t, Interval& valid) = 0;
    virtual void SetShadow(int onOff) = 0;
    virtual int GetShadow() = 0;
};

class GenLight : public LightObject {
public:
    explicit GenLight(int type = OMNI_LIGHT);

    Class_ID ClassID() override;
    void GetClassName(CStr& s) override { s = GetObjectName(); }
    const char* GetObjectName() override;
    int Type() const { return m_type; }

    void SetUseLight(int onOff) override { m_on = onOff != 0; }
    BOOL GetUseLight() override { return m_on ? TRUE : FALSE; }
    void SetRGBColor(TimeValue, const Point3& rgb) override { m_color = rgb; }
    Point3 GetRGBColor(TimeValue, Interval&) override { return m_color; }
    void SetIntensity(TimeValue, float f) override { m_intensity = f; }
    float GetIntensity(TimeValue, Interval&) override { return m_intensity; }
    // Clamped to 0.5..179.5 degrees; the falloff follows a hotspot that
    // grows past it, and a falloff set below the hotspot pulls the hotspot
    // down with it.
    void SetHotspot(TimeValue t, float f) override;
    float GetHotspot(TimeValue, Interval&) override { return m_hotspot; }
    void SetFallsize(TimeValue t, float f) override;
    float GetFallsize(TimeValue, Interval&) override { return m_falloff; }
    void SetTDist(TimeValue, float f) override { m_tdist = f < 0.0f ? 0.0f : f; }
    float GetTDist(TimeValue, Interval&) override { return m_tdist; }
    void SetShadow(int onOff) override { m_shadow = onOff != 0; }
    int GetShadow() override { return m_shadow ? 1 : 0; }

    void RescaleWorldUnits(float f) override { m_tdist *= f; }
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    // Reads the light's chunk when the loader stands in it; IO_OK for any
    // other chunk (for classes that save more beside it).
    IOResult LoadLightChunk(ILoad* iload);

private:
    int m_type;
    bool m_on = true;
    bool m_shadow = false;
    Point3 m_color{1.0f, 1.0f, 1.0f};
    float m_intensity = 1.0f;
    float m_hotspot = 43.0f;
    float m_falloff = 45.0f;
    float m_tdist = 240.0f;
};

// The target a spot light or a target camera looks at: a point of the scene
// with a node of its own. It draws nothing and never renders.
inline const Class_ID TARGET_CLASS_ID(0x1020, 0);

class TargetObject : public GeomObject {
public:
    Class_ID ClassID() override { return TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Target"; }
    const char* GetObjectName() override { return "Target"; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int IsRenderable() override { return 0; }
    int IsMappable() override { return 0; }
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
};
