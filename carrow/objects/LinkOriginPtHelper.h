#pragma once
// The helper object that marks a linked drawing's origin in the scene and
// parents the link's nodes. The object table makes it through its class
// descriptor (HELPER_CLASS_ID, LinkOriginPtHelper::CLASSID, found in the
// host's class directory) with loading off and hands it the outline of the
// drawing format.
//
// The helper draws its outline as one closed polyline, scaled by 0.2 x its
// size, in the node's object frame; it never renders. A show flag of 0 gives
// it size 0: nothing is drawn and both boxes shrink to the node's origin.
// A new helper takes its size from the class default size, one value for the
// process that starts at 20 and returns to it on a scene reset
// (ResetClassParams with fileReset TRUE).
//
// Load reads the helper's own chunks until none is left; the first read
// error, or an outline chunk whose count does not match its length, ends
// loading with IO_ERROR and leaves the outline read so far untouched.

#include "host/Class_ID.h"
#include "host/Object.h"

#include <vector>

class ClassDesc;
class Point3;

class LinkOriginPtHelper : public HelperObject {
public:
    static constexpr Class_ID CLASSID{0x49DD4A8C, 0x786D436E};

    LinkOriginPtHelper();
    LinkOriginPtHelper(const LinkOriginPtHelper&) = delete;
    LinkOriginPtHelper& operator=(const LinkOriginPtHelper&) = delete;

    // Replaces the outline by a copy of count points; a count below 1 (or
    // no points) leaves an empty outline.
    virtual void SetOutline(const Point3* points, int count);

    Class_ID ClassID() override { return CLASSID; }
    void GetClassName(CStr& s) override;
    const char* GetObjectName() override;
    void InitNodeName(CStr& s) override;
    void DeleteThis() override { delete this; }

    int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
    int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    int GetShow() const { return m_show; }
    void SetShow(int show) { m_show = show; }
    float GetSize() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    const std::vector<Point3>& GetOutline() const { return m_outline; }

    // The size new helpers start with.
    static float GetDefaultSize();
    static void SetDefaultSize(float size);

private:
    // What the marker is drawn at: the size, or 0 when the marker is hidden.
    float ShownSize() const { return m_show != 0 ? m_size : 0.0f; }
    void DrawMarker(TimeValue t, INode* inode, ViewExp* vpt);

    int m_show = 1;
    float m_size;
    std::vector<Point3> m_outline;
};

// The helper's class descriptor (`LinkOriginClassDesc`): not public, super
// class HELPER_CLASS_ID, empty category; entry 4 of the plug-in class list.
ClassDesc* GetLinkOriginClassDesc();
