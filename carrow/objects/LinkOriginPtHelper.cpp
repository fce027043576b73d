/*
 * Draws a flat marker outline at a node's object transform and makes it pickable and storable.
 * Display and HitTest both go through DrawMarker, so what can be picked is what is drawn. The
 * constructor starts each helper with two arrows and the shared default size; SetOutline, Clone
 * and Load can then replace them. The bounding boxes are worked out from the size and the view
 * rather than from the outline points. A class descriptor creates the helpers and restores the
 * default size on a file reset.
 */
#include "objects/LinkOriginPtHelper.h"

#include "link/GetString.h"

#include "host/ClassDesc.h"
#include "host/GraphicsWindow.h"
#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/ViewExp.h"

#include <cstdint>
#include <string>

namespace {

constexpr unsigned kObjectNameId = 20703;
constexpr unsigned kClassNameId = 20733;
constexpr unsigned kNodeNameId = 20734;

constexpr USHORT kVersionChunk = 0x270F;
constexpr USHORT kShowChunk = 9000;
constexpr USHORT kSizeChunk = 9010;
constexpr USHORT kOutlineChunk = 9020;
constexpr std::uint32_t kVersion = 2;

constexpr float kStartSize = 20.0f;
// Read by the constructor only when a helper is made, so a change affects later helpers and not
// existing ones.
float g_defaultSize = kStartSize;

// Two arrows, along y and along x, drawn as one closed outline.
constexpr float kDefaultOutline[12][2] = {
    {-0.7773f, -0.7767f}, {-0.7773f, 3.0583f}, {-1.165f, 3.0583f}, {0.0f, 4.2233f},
    {1.165f, 3.0583f},    {0.7773f, 3.0583f},  {0.7773f, 0.7767f}, {3.0605f, 0.7767f},
    {3.0605f, 1.1645f},   {4.2255f, -0.0006f}, {3.0605f, -1.1656f}, {3.0605f, -0.7767f},
};

// A text of the string table, kept, since the loader's buffers rotate;
// the fallback stands in when the module's strings are not loaded.
std::string TextOf(unsigned id, const char* fallback)
{
    const char* s = GetString(id);
    return s != nullptr ? s : fallback;
}

// Black without a node and white when selected; otherwise the wire colour, with red in the lowest
// byte. For example, 0x0000FF80 gives red 128/255, about 0.5, green 1 and blue 0.
Point3 DisplayColor(INode* inode)
{
    if (inode == nullptr)
        return Point3(0.0f, 0.0f, 0.0f);
    if (inode->Selected())
        return Point3(1.0f, 1.0f, 1.0f);
    const DWORD c = inode->GetDisplayWireColor();
    return Point3(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                  static_cast<float>((c >> 16) & 0xFF) / 255.0f);
}

// A chunk of one value of exactly its own size.
template <class T>
IOResult ReadValue(ILoad* iload, T& value)
{
    // The length is compared before reading, so a chunk of another size fails and the caller's
    // member keeps its value.
    if (iload->CurChunkLength() != sizeof(T))
        return IO_ERROR;
    ULONG read = 0;
    if (iload->Read(&value, sizeof(T), &read) != IO_OK || read != sizeof(T))
        return IO_ERROR;
    return IO_OK;
}

// Layout: a 32-bit count, then three floats per point. The default 12 points take 4 + 12 * 12 =
// 148 bytes. A count of 0 is valid and gives an empty outline, which draws nothing.
IOResult ReadOutline(ILoad* iload, std::vector<Point3>& out)
{
    const ULONG length = iload->CurChunkLength();
    std::int32_t count = 0;
    ULONG read = 0;
    if (length < sizeof(count) || iload->Read(&count, sizeof(count), &read) != IO_OK || read != sizeof(count))
        return IO_ERROR;
    // The count comes from the file: it must agree with the chunk's length
    // before anything is allocated for it.
    if (count < 0 || static_cast<std::uint64_t>(count) * 3 * sizeof(float) != length - sizeof(count))
        return IO_ERROR;
    std::vector<Point3> points(static_cast<std::size_t>(count));
    for (Point3& p : points) {
        float xyz[3];
        if (iload->Read(xyz, sizeof(xyz), &read) != IO_OK || read != sizeof(xyz))
            return IO_ERROR;
        p = Point3(xyz[0], xyz[1], xyz[2]);
    }
    // Handed over only when every point has been read; after a failure the old outline is still
    // there.
    out = std::move(points);
    return IO_OK;
}

class LinkOriginClassDesc final : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new LinkOriginPtHelper()); }
    const char* ClassName() override
    {
        // The text is kept in the descriptor because a bare pointer is returned. The first answer,
        // fallback included, is used from then on.
        if (m_name.empty())
            m_name = TextOf(kClassNameId, "LinkOriginPtHelper");
        return m_name.c_str();
    }
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    Class_ID ClassID() override { return LinkOriginPtHelper::CLASSID; }
    const char* Category() override { return ""; }
    void ResetClassParams(BOOL fileReset) override
    {
        // Only helpers created after the reset get the start size again.
        if (fileReset)
            LinkOriginPtHelper::SetDefaultSize(kStartSize);
    }

private:
    std::string m_name;
};

}  // namespace

LinkOriginPtHelper::LinkOriginPtHelper() : m_size(g_defaultSize)
{
    m_outline.reserve(12);
    for (const auto& p : kDefaultOutline)
        m_outline.emplace_back(p[0], p[1], 0.0f);
}

float LinkOriginPtHelper::GetDefaultSize()
{
    return g_defaultSize;
}

void LinkOriginPtHelper::SetDefaultSize(float size)
{
    g_defaultSize = size;
}

// The points are copied. Null or a count below 1 empties the outline, which hides the marker; it
// does not bring back the arrows.
void LinkOriginPtHelper::SetOutline(const Point3* points, int count)
{
    if (points == nullptr || count < 1) {
        m_outline.clear();
        return;
    }
    m_outline.assign(points, points + count);
}

void LinkOriginPtHelper::GetClassName(CStr& s)
{
    s = TextOf(kClassNameId, "LinkOriginPtHelper").c_str();
}

const char* LinkOriginPtHelper::GetObjectName()
{
    // Shared by all helpers and reassigned on each call, so a caller that needs the name for
    // longer must copy it.
    static std::string name;
    name = TextOf(kObjectNameId, "LinkOriginPtHelper");
    return name.c_str();
}

void LinkOriginPtHelper::InitNodeName(CStr& s)
{
    s = TextOf(kNodeNameId, "Helper").c_str();
}

void LinkOriginPtHelper::DrawMarker(TimeValue t, INode* inode, ViewExp* vpt)
{
    GraphicsWindow* gw = vpt->getGW();
    gw->setTransform(inode != nullptr ? inode->GetObjectTM(t) : Matrix3(true));
    if (m_show == 0 || m_outline.empty())
        return;
    // At the start size of 20 the factor is 4, so the longer arrow tip at 4.2255 lands about 16.9
    // units from the origin.
    const float scale = 0.2f * m_size;
    std::vector<Point3> scaled;
    scaled.reserve(m_outline.size());
    for (const Point3& p : m_outline)
        scaled.push_back(p * scale);
    gw->setColor(LINE_COLOR, DisplayColor(inode));
    // The fourth argument closes the outline from the last point back to the first, so the first
    // point need not be repeated.
    gw->polyline(static_cast<int>(scaled.size()), scaled.data(), nullptr, true, nullptr);
}

int LinkOriginPtHelper::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    if (vpt != nullptr)
        DrawMarker(t, inode, vpt);
    return 0;
}

// Draws the marker in pick mode and returns the hit code. Without a view or a pick point the
// answer is 0, no hit.
int LinkOriginPtHelper::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    if (vpt == nullptr || p == nullptr)
        return 0;
    GraphicsWindow* gw = vpt->getGW();
    HitRegion region;
    MakeHitRegion(region, type, crossing, 4, p);
    // The previous limits are kept, since the window is shared with other drawing and must get
    // them back afterwards.
    const DWORD limits = gw->getRndLimits();
    gw->setRndLimits((limits | GW_PICK) & ~GW_ILLUM);
    gw->setHitRegion(&region);
    // A code left by an earlier object would otherwise be reported as a hit on this one.
    gw->clearHitCode();
    DrawMarker(t, inode, vpt);
    gw->setRndLimits(limits);
    const int hit = gw->getHitCode();
    // The region is a local variable, so the window must let go of it before the method returns.
    gw->setHitRegion(nullptr);
    return hit;
}

void LinkOriginPtHelper::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    float s = ShownSize();
    if (vpt != nullptr) {
        const Point3 at = inode != nullptr ? inode->GetObjectTM(t).GetTrans() : Point3(0.0f, 0.0f, 0.0f);
        // A view 400 units wide at the node gives a factor of 2, and a width of 200 gives 1.
        const float factor = 0.005f * vpt->GetVPWorldWidth(at);
        // A view with no width at the node would shrink the box to nothing.
        if (factor >= 0.0001f)
            s *= factor;
    }
    // With s at 20 the box runs from -5 to 17 in x and y. That encloses the default arrows at size
    // 20, which reach from about -4.7 to 16.9. The small z extent keeps the flat box from having
    // no thickness.
    box = Box3(Point3(-0.25f * s, -0.25f * s, -0.01f * s), Point3(0.85f * s, 0.85f * s, 0.01f * s));
}

void LinkOriginPtHelper::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box)
{
    Box3 local;
    GetLocalBoundBox(t, inode, vpt, local);
    // Without a node, local space serves as world space, in line with the identity transform in
    // DrawMarker.
    box = inode != nullptr ? local * inode->GetObjectTM(t) : local;
}

ReferenceTarget* LinkOriginPtHelper::Clone(RemapDir& remap)
{
    // The constructor fills in the default size and arrows, which the assignments below then
    // overwrite.
    auto* copy = new LinkOriginPtHelper();
    copy->m_show = m_show;
    copy->m_size = m_size;
    // A copy that fell back to the default arrows would no longer show the
    // outline its drawing format gave the original.
    copy->m_outline = m_outline;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult LinkOriginPtHelper::Save(ISave* isave)
{
    ULONG written = 0;
    isave->BeginChunk(kVersionChunk);
    IOResult res = isave->Write(&kVersion, sizeof(kVersion), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    // Copied into a fixed 32-bit type so that the chunk has the exact length ReadValue expects.
    const std::int32_t show = m_show;
    isave->BeginChunk(kShowChunk);
    res = isave->Write(&show, sizeof(show), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    isave->BeginChunk(kSizeChunk);
    res = isave->Write(&m_size, sizeof(m_size), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    // An empty outline is written as a count of 0, so that after loading the marker stays hidden
    // instead of showing the default arrows.
    const std::int32_t count = static_cast<std::int32_t>(m_outline.size());
    isave->BeginChunk(kOutlineChunk);
    res = isave->Write(&count, sizeof(count), &written);
    // Stops at the first failed write; the chunk is still closed before the error is returned.
    for (std::size_t i = 0; res == IO_OK && i < m_outline.size(); ++i) {
        const float xyz[3] = {m_outline[i].x, m_outline[i].y, m_outline[i].z};
        res = isave->Write(xyz, sizeof(xyz), &written);
    }
    isave->EndChunk();
    return res;
}

// A value whose chunk is absent keeps what the constructor gave it, so a file without an outline
// chunk shows the arrows. The first bad chunk ends the load, after it has been closed.
IOResult LinkOriginPtHelper::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        switch (iload->CurChunkID()) {
        case kShowChunk: {
            std::int32_t show = 0;
            r = ReadValue(iload, show);
            if (r == IO_OK)
                m_show = show;
            break;
        }
        case kSizeChunk: {
            float size = 0.0f;
            r = ReadValue(iload, size);
            if (r == IO_OK)
                m_size = size;
            break;
        }
        case kOutlineChunk:
            r = ReadOutline(iload, m_outline);
            break;
        default:
            // The version chunk and chunks of later versions carry nothing
            // this version needs.
            break;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

ClassDesc* GetLinkOriginClassDesc()
{
    // Built on the first call and kept until the program ends; the caller does not own it.
    static LinkOriginClassDesc desc;
    return &desc;
}
