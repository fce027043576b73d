/*
 * Answers the object interface from one owned mesh: bounds, ray hits, mapping, display and hit
 * testing work on it directly, and the time arguments do not change its shape. Saving and loading
 * go through SaveMesh and LoadMesh, which use chunks of counted records. LoadMesh gathers
 * everything in a local mesh, checks it, and replaces the caller's mesh only once all checks have
 * passed.
 */
#include "host/TriObject.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ObjectDisplay.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr USHORT kMeshChunk = 0x2700;
constexpr USHORT kVertsChunk = 0x2701;
constexpr USHORT kFacesChunk = 0x2702;
constexpr USHORT kMapChunk = 0x2703;  // int32 channel, int32 nv, nv x 3 floats, int32 nf, nf x 3 uint32

// The face layout in the file, kept apart from Face so that a change to that class does not alter
// saved scenes. Records are read and written as raw bytes, so the size assertion below guards
// against padding.
struct SavedFace {
    std::uint32_t v[3];
    std::uint32_t smGroup;
    std::uint32_t flags;
};
static_assert(sizeof(SavedFace) == 20);

// Reads a count then count fixed-size records, with the count checked
// against what the chunk still holds.
template <class T>
bool ReadCounted(ILoad* iload, ULONG& left, std::vector<T>& out)
{
    std::int32_t n = 0;
    if (left < sizeof(n) || iload->Read(&n, sizeof(n), nullptr) != IO_OK)
        return false;
    left -= sizeof(n);
    // The product is taken in 64 bits so that a huge count cannot wrap round and pass. For 12-byte
    // points, a count of 3 needs 36 bytes left; with 35 the call fails before out is resized.
    if (n < 0 || static_cast<std::uint64_t>(n) * sizeof(T) > left)
        return false;
    out.resize(static_cast<std::size_t>(n));
    if (n > 0 && iload->Read(out.data(), static_cast<ULONG>(n * sizeof(T)), nullptr) != IO_OK)
        return false;
    // Kept current so that a map chunk can call this twice in a row, for its vertices and then for
    // its faces.
    left -= static_cast<ULONG>(n * sizeof(T));
    return true;
}

IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG len)
{
    isave->BeginChunk(id);
    // A zero length skips Write but still leaves an empty chunk, and EndChunk runs even after a
    // failed write so that the nesting stays balanced.
    const IOResult res = len ? isave->Write(data, len, nullptr) : IO_OK;
    isave->EndChunk();
    return res;
}

}  // namespace

TriObject* CreateNewTriObject()
{
    return new TriObject();
}

Object* TriObject::ConvertToType(TimeValue, Class_ID obtype)
{
    return obtype == TRIOBJ_CLASS_ID ? this : nullptr;
}

void TriObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    box = mesh.getBoundingBox();
}

// With useSel, a vertex beyond the end of vertSel counts as unselected. If no vertex qualifies,
// box stays as Init left it. Transforming each point, not the corners of a finished box, keeps the
// result tight under rotation.
void TriObject::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL useSel)
{
    box.Init();
    for (int i = 0; i < mesh.getNumVerts(); ++i) {
        if (useSel && !(i < mesh.vertSel.GetSize() && mesh.vertSel[i]))
            continue;
        box += tm ? mesh.verts[static_cast<std::size_t>(i)] * *tm : mesh.verts[static_cast<std::size_t>(i)];
    }
}

Mesh* TriObject::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete)
{
    needDelete = FALSE;
    return &mesh;
}

// Solves p + t * dir = a + u * e1 + v * e2 for each face. For the triangle (0,0,0), (1,0,0),
// (0,1,0) and a ray from (0.25,0.25,2) along (0,0,-1), det is 1, u and v are 0.25 and t is 2. The
// value in at counts lengths of ray.dir, so it is a distance only for a unit direction. On a miss,
// at and norm are left untouched.
int TriObject::IntersectRay(TimeValue, Ray& ray, float& at, Point3& norm)
{
    // Every face is tested (both sides); the nearest hit in front of the
    // start point wins.
    bool hit = false;
    float best = 0.0f;
    const int nv = mesh.getNumVerts();
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.faces[static_cast<std::size_t>(f)];
        // Callers can edit the mesh freely, so a face whose indices point outside the vertices is
        // passed over instead of being read.
        if (face.v[0] >= static_cast<DWORD>(nv) || face.v[1] >= static_cast<DWORD>(nv) ||
            face.v[2] >= static_cast<DWORD>(nv))
            continue;
        const Point3 a = mesh.verts[face.v[0]];
        const Point3 e1 = mesh.verts[face.v[1]] - a;
        const Point3 e2 = mesh.verts[face.v[2]] - a;
        const Point3 pv = ray.dir ^ e2;
        const float det = e1 % pv;
        // A determinant near zero means that the ray runs parallel to the face or that the face
        // has no area, and dividing by it would make u, v and t meaningless. Taking the absolute
        // value keeps faces seen from behind.
        if (std::fabs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const Point3 tv = ray.p - a;
        const float u = (tv % pv) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        const Point3 qv = tv ^ e1;
        const float v = (ray.dir % qv) * inv;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float t = (e2 % qv) * inv;
        // best means nothing before the first hit, so hit is tested first. Of two faces at the
        // same t, the earlier one is kept.
        if (t < 0.0f || (hit && t >= best))
            continue;
        hit = true;
        best = t;
        // The normal follows the face's winding and not the ray, so a hit from behind gives a
        // normal that points away from the ray's side.
        norm = (e1 ^ e2).Normalize();
    }
    if (hit)
        at = best;
    return hit ? 1 : 0;
}

BOOL TriObject::PolygonCount(TimeValue, int& numFaces, int& numVerts)
{
    numFaces = mesh.getNumFaces();
    numVerts = mesh.getNumVerts();
    return TRUE;
}

BOOL TriObject::HasUVW(int mapChannel)
{
    return mesh.mapSupport(mapChannel) ? TRUE : FALSE;
}

void TriObject::SetGenUVW(int mapChannel, BOOL sw)
{
    if (mapChannel < 0 || mapChannel >= MAX_MESHMAPS)
        return;
    if (sw) {
        if (!mesh.mapSupport(mapChannel))
            mesh.ApplyUVWMap(MAP_BOX, 1.0f, 1.0f, 1.0f, false, false, false, false, Matrix3(true), mapChannel);
    } else if (mesh.mapSupport(mapChannel)) {
        mesh.freeMapVerts(mapChannel);
    }
    mesh.InvalidateTopologyCache();
}

void TriObject::ApplyUVWMap(int type, float utile, float vtile, float wtile, int uflip, int vflip, int wflip,
                            int cap, const Matrix3& tm, int channel)
{
    // A channel outside 0 to MAX_MESHMAPS - 1 is ignored, and the caller gets no sign of it.
    if (channel < 0 || channel >= MAX_MESHMAPS)
        return;
    mesh.ApplyUVWMap(type, utile, vtile, wtile, uflip != 0, vflip != 0, wflip != 0, cap != 0, tm, channel);
}

void TriObject::RescaleWorldUnits(float f)
{
    mesh.Transform(ScaleMatrix(Point3(f, f, f)));
}

ReferenceTarget* TriObject::Clone(RemapDir& remap)
{
    auto* copy = new TriObject();
    copy->mesh = mesh;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult TriObject::Save(ISave* isave)
{
    isave->BeginChunk(kMeshChunk);
    const IOResult res = SaveMesh(isave, mesh);
    isave->EndChunk();
    return res;
}

IOResult TriObject::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kMeshChunk)
            r = LoadMesh(iload, mesh);
        // Closed before r is looked at, so that a failed mesh does not leave this chunk open.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

// Each chunk is assembled in buf first, because WriteChunk takes a single block with its length.
// Vertices and faces are written even when there are none, as a zero count. A map chunk carries
// its own channel number, so gaps survive: channels 1 and 3 alone give two chunks.
IOResult SaveMesh(ISave* isave, const Mesh& mesh)
{
    std::vector<std::uint8_t> buf;
    auto put = [&buf](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        buf.insert(buf.end(), b, b + n);
    };
    std::int32_t nv = mesh.getNumVerts();
    put(&nv, sizeof(nv));
    if (nv)
        put(mesh.verts.data(), mesh.verts.size() * sizeof(Point3));
    IOResult res = WriteChunk(isave, kVertsChunk, buf.data(), static_cast<ULONG>(buf.size()));
    if (res != IO_OK)
        return res;

    buf.clear();
    std::int32_t nf = mesh.getNumFaces();
    put(&nf, sizeof(nf));
    for (const Face& f : mesh.faces) {
        const SavedFace s{{f.v[0], f.v[1], f.v[2]}, f.smGroup, f.flags};
        put(&s, sizeof(s));
    }
    res = WriteChunk(isave, kFacesChunk, buf.data(), static_cast<ULONG>(buf.size()));
    if (res != IO_OK)
        return res;

    for (int ch = 0; ch < mesh.getNumMaps(); ++ch) {
        if (!mesh.mapSupport(ch))
            continue;
        const MeshMap& map = mesh.Map(ch);
        buf.clear();
        std::int32_t c = ch;
        put(&c, sizeof(c));
        std::int32_t mv = map.getNumVerts();
        put(&mv, sizeof(mv));
        if (mv)
            put(map.tv.data(), map.tv.size() * sizeof(UVVert));
        std::int32_t mf = map.getNumFaces();
        put(&mf, sizeof(mf));
        for (const TVFace& tf : map.tf)
            put(tf.t, sizeof(tf.t));
        res = WriteChunk(isave, kMapChunk, buf.data(), static_cast<ULONG>(buf.size()));
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

// Works in two stages: the chunks are read in whatever order they come, then indices are checked,
// since that needs the counts from other chunks. Every error return leaves mesh as it was.
IOResult LoadMesh(ILoad* iload, Mesh& mesh)
{
    Mesh loaded;
    bool haveFaces = false;
    std::vector<SavedFace> faces;
    struct LoadedMap {
        int channel;
        std::vector<Point3> tv;
        std::vector<std::uint32_t> tf;  // three per face
    };
    std::vector<LoadedMap> maps;
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        ULONG left = iload->CurChunkLength();
        bool ok = true;
        switch (iload->CurChunkID()) {
        case kVertsChunk:
            ok = ReadCounted(iload, left, loaded.verts);
            break;
        case kFacesChunk:
            ok = ReadCounted(iload, left, faces);
            haveFaces = ok;
            break;
        case kMapChunk: {
            LoadedMap m;
            std::int32_t ch = -1;
            std::vector<TVFace> tf;
            ok = left >= sizeof(ch) && iload->Read(&ch, sizeof(ch), nullptr) == IO_OK;
            if (ok) {
                left -= sizeof(ch);
                // The channel is checked before it is stored, because it later decides how many
                // maps the mesh is given.
                ok = ch >= 0 && ch < MAX_MESHMAPS && ReadCounted(iload, left, m.tv) && ReadCounted(iload, left, tf);
            }
            if (ok) {
                m.channel = ch;
                for (const TVFace& f : tf)
                    m.tf.insert(m.tf.end(), f.t, f.t + 3);
                maps.push_back(std::move(m));
            }
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
        if (!ok)
            return IO_ERROR;
    }
    if (res != IO_END)
        return res;

    const std::uint32_t nv = static_cast<std::uint32_t>(loaded.verts.size());
    // ReadCounted filled loaded.verts directly, so the positions are set aside while setNumVerts
    // brings the mesh to that count, and are then moved back.
    std::vector<Point3> verts = std::move(loaded.verts);
    loaded.setNumVerts(static_cast<int>(verts.size()));
    loaded.verts = std::move(verts);
    if (haveFaces) {
        loaded.setNumFaces(static_cast<int>(faces.size()));
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const SavedFace& s = faces[i];
            // Indices start at zero, so nv = 4 admits 0 to 3. Without a vertex chunk nv is 0 and
            // any face fails the load.
            if (s.v[0] >= nv || s.v[1] >= nv || s.v[2] >= nv)
                return IO_ERROR;
            Face& f = loaded.faces[i];
            f.setVerts(s.v[0], s.v[1], s.v[2]);
            f.smGroup = s.smGroup;
            f.flags = s.flags;
        }
    }
    for (const LoadedMap& m : maps) {
        const std::size_t nf = m.tf.size() / 3;
        // A map face belongs to the mesh face with the same index, so the counts must agree: 12
        // mesh faces need 36 map indices. Without a face chunk, only a map with no faces passes.
        if (nf != faces.size())
            return IO_ERROR;
        for (std::uint32_t t : m.tf)
            if (t >= m.tv.size())
                return IO_ERROR;
        // Channels may arrive in any order, so the list is only grown: once channel 3 has made it
        // four long, channel 1 fits without a resize.
        if (loaded.getNumMaps() <= m.channel)
            loaded.setNumMaps(m.channel + 1, true);
        loaded.setMapSupport(m.channel, true);
        loaded.setNumMapVerts(m.channel, static_cast<int>(m.tv.size()));
        loaded.setNumMapFaces(m.channel, static_cast<int>(nf));
        MeshMap& map = loaded.Map(m.channel);
        map.tv = m.tv;
        for (std::size_t i = 0; i < nf; ++i)
            map.tf[i].setTVerts(m.tf[3 * i], m.tf[3 * i + 1], m.tf[3 * i + 2]);
    }
    loaded.InvalidateTopologyCache();
    mesh = std::move(loaded);
    return IO_OK;
}

int TriObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int)
{
    // g lives only for this call and borrows the member mesh, as it does in HitTest.
    DisplayGeometry g;
    g.mesh = &mesh;
    return DisplayObjectGeometry(t, inode, vpt, g);
}

int TriObject::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt)
{
    DisplayGeometry g;
    g.mesh = &mesh;
    return HitTestObjectGeometry(t, inode, type, crossing, p, vpt, g);
}
