// Host stand-in: the grid and point helpers (super class HELPER_CLASS_ID).
// The grid is a construction plane in its node's xy plane; its parameter
// block holds, by index and id, 0 the length (along x), 1 the width (along
// y) and 2 the spacing of its lines. The point helper marks a position;
// its size only scales how it is drawn.
#pragma once

#include "host/IParamBlock.h"
#include "host/Object.h"

inline const Class_ID GRIDHELP_CLASS_ID(0x2010, 0);
inline const Class_ID POINTHELP_CLASS_ID(0x2013, 0);

class GridHelpObject : public HelperObject {
public:
    enum { kLength = 0, kWidth = 1, kGrid = 2 };

    GridHelpObject();

    Class_ID ClassID() override { return GRIDHELP_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Grid"; }
    const char* GetObjectName() override { return "Grid"; }

    IParamBlock* GetParamBlock() { return &m_pblock; }
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void RescaleWorldUnits(float f) override;
    // The grid's outline.
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    IParamBlock m_pblock;
};

class PointHelpObject : public HelperObject {
public:
    Class_ID ClassID() override { return POINTHELP_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Point"; }
    const char* GetObjectName() override { return "Point"; }

    float GetSize() const { return m_size; }
    void SetSize(float s) { m_size = s < 0.0f ? 0.0f : s; }
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void RescaleWorldUnits(float f) override { m_size *= f; }
    // A marker at the point.
    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    float m_size = 20.0f;
};
