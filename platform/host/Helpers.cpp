/*
 * Gives the grid and point helpers their extents, drawing, hit testing, copying and chunk storage.
 * Display and HitTest build the same geometry and pass it to shared routines, so what is picked
 * matches what is drawn. The grid takes its measures from its parameter block at the time asked
 * for, while the point keeps one plain float. Save writes a single chunk per object, and Load
 * walks the chunks until the stream reports its end.
 */
#include "host/Helpers.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ObjectDisplay.h"
#include "host/PolyShape.h"

#include <algorithm>

namespace {

// Load passes over chunks with other ids, so after a change here saved values would be skipped and
// the object would keep those it had.
constexpr USHORT kGridParamsChunk = 0x2620;
constexpr USHORT kPointSizeChunk = 0x2630;

}  // namespace

GridHelpObject::GridHelpObject()
    : m_pblock({{kLength, ParamType::Float, 100.0f, 0, {}},
                {kWidth, ParamType::Float, 100.0f, 0, {}},
                {kGrid, ParamType::Float, 10.0f, 0, {}}})
{
}

void GridHelpObject::GetLocalBoundBox(TimeValue t, INode*, ViewExp*, Box3& box)
{
    // Length runs along x and width along y, centred on the origin: 100 by 40 gives x from -50 to
    // 50 and y from -20 to 20, with no height.
    const float hx = m_pblock.GetFloat(kLength, t) * 0.5f;
    const float hy = m_pblock.GetFloat(kWidth, t) * 0.5f;
    box = Box3(Point3(-hx, -hy, 0.0f), Point3(hx, hy, 0.0f));
}

void GridHelpObject::RescaleWorldUnits(float f)
{
    // The line spacing is a length too and scales along: a factor of 2 turns 100, 100, 10 into
    // 200, 200, 20.
    for (int i = 0; i < m_pblock.NumParams(); ++i)
        m_pblock.SetValue(i, 0, m_pblock.GetFloat(i) * f);
}

ReferenceTarget* GridHelpObject::Clone(RemapDir& remap)
{
    auto* copy = new GridHelpObject();
    copy->m_pblock = m_pblock;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult GridHelpObject::Save(ISave* isave)
{
    isave->BeginChunk(kGridParamsChunk);
    const IOResult res = m_pblock.Save(isave);
    isave->EndChunk();
    return res;
}

IOResult GridHelpObject::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kGridParamsChunk)
            r = m_pblock.Load(iload);
        // Closed before the result is looked at, so a failed read still leaves opens and closes
        // paired.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // IO_END is the normal way out of the loop; other codes are passed on as errors.
    return res == IO_END ? IO_OK : res;
}

void PointHelpObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    const float h = m_size * 0.5f;
    box = Box3(Point3(-h, -h, -h), Point3(h, h, h));
}

ReferenceTarget* PointHelpObject::Clone(RemapDir& remap)
{
    auto* copy = new PointHelpObject();
    copy->m_size = m_size;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult PointHelpObject::Save(ISave* isave)
{
    isave->BeginChunk(kPointSizeChunk);
    const IOResult res = isave->Write(&m_size, sizeof(m_size), nullptr);
    isave->EndChunk();
    return res;
}

IOResult PointHelpObject::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kPointSizeChunk) {
            float s = 0.0f;
            // The length is checked first, so a chunk of another size is refused before anything
            // is read, and m_size stays as it was.
            if (iload->CurChunkLength() != sizeof(s) || iload->Read(&s, sizeof(s), nullptr) != IO_OK) {
                iload->CloseChunk();
                return IO_ERROR;
            }
            // Goes through SetSize so that a negative stored size becomes 0.
            SetSize(s);
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

namespace {

PolyShape GridOutline(const IParamBlock& pb, TimeValue t)
{
    const float hx = pb.GetFloat(GridHelpObject::kLength, t) * 0.5f;
    const float hy = pb.GetFloat(GridHelpObject::kWidth, t) * 0.5f;
    PolyShape outline;
    PolyLine& line = outline.NewLine();
    for (const Point3& p : {Point3(-hx, -hy, 0), Point3(hx, -hy, 0), Point3(hx, hy, 0), Point3(-hx, hy, 0)})
        line.Append(PolyPt(p));
    // The four corners run round the rectangle; closing supplies the edge from the last back to
    // the first.
    line.Close();
    return outline;
}

}  // namespace

int GridHelpObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    const PolyShape outline = GridOutline(m_pblock, t);
    DisplayGeometry g;
    // Only a pointer is stored, so the outline must live until the call below returns.
    g.lines = &outline;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

int GridHelpObject::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    const PolyShape outline = GridOutline(m_pblock, t);
    DisplayGeometry g;
    g.lines = &outline;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}

int PointHelpObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    const Point3 origin;
    DisplayGeometry g;
    g.markers = &origin;
    g.numMarkers = 1;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

int PointHelpObject::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    const Point3 origin;
    DisplayGeometry g;
    g.markers = &origin;
    g.numMarkers = 1;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}
