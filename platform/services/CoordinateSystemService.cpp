/*
 * Moves points, point lists, meshes and shapes from a source coordinate system into the scene's
 * system. The table of systems, the two chosen names and the on/off switch sit in one process-wide
 * State behind a mutex, so every service object and the single transformer see the same settings.
 * A transform first asks CurrentMove for a Move, a copy of the numbers it needs, and applies it
 * after the lock is gone. It succeeds only when the service is enabled and both the source and the
 * scene name a defined system. Meshes and shapes are reached through a private interface that
 * their wrappers implement.
 */
#include "services/CoordinateSystemService.h"

#include "com/BStr.h"
#include "com/ComObject.h"
#include "services/Services.h"

#include <cmath>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the body of an interface method and turns exceptions into HRESULTs, since a C++ exception
// must not cross a COM interface. Failed allocations become E_OUTOFMEMORY and everything else
// E_FAIL.
template <class F>
HRESULT Guarded(F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Lower-cases ASCII letters only, whatever the locale, for comparing names. The bytes of other
// UTF-8 characters stay as they are, so "Site" matches "SITE" but two names that differ in the
// case of an accented letter are different systems.
std::string Fold(const std::string& s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A system's placement in the common frame: a point is turned about the z axis by rotationDegrees,
// counter-clockwise for positive values, and then shifted by offset.
struct System
{
    std::string name;
    double offset[3];
    double rotationDegrees;
};

// The settings shared by all objects here. Hold mutex for every access. An empty scene or source
// means that none is chosen.
struct State
{
    std::mutex mutex;
    std::vector<System> systems;
    // Scene and source are kept as names, not as pointers into systems, because adding or removing
    // a system can move the vector's elements. The price is a lookup for each transform.
    std::string scene;
    std::string source;
    bool enabled = false;

    // Does not lock by itself: the caller holds the mutex, except on the first call, when no other
    // thread can reach the object yet.
    void Reset()
    {
        systems.clear();
        for (const CoordinateSystemDefinition& d : kBuiltinCoordinateSystems)
            systems.push_back(System{d.name, {d.offset[0], d.offset[1], d.offset[2]}, d.rotationDegrees});
        scene.clear();
        source.clear();
        enabled = false;
    }

    // Compares without regard to ASCII case. The pointer goes into the vector, so use it only
    // under the lock and before the table changes. Null when no name matches.
    const System* Find(const std::string& name) const
    {
        const std::string key = Fold(name);
        for (const System& s : systems) {
            if (Fold(s.name) == key)
                return &s;
        }
        return nullptr;
    }
};

State& Shared()
{
    // The static's initializer runs once even when threads race for it. The object is never
    // deleted, so code that runs during process exit can still use it.
    static State* state = [] {
        auto* s = new State;
        s->Reset();
        return s;
    }();
    return *state;
}

// The change from one system to another, ready to apply to many points.
class Move
{
public:
    // Sines and cosines are worked out once here, so that Apply costs only a few multiplications
    // for each point.
    Move(const System& from, const System& to)
    {
        const double kPi = 3.14159265358979323846;
        const double a = from.rotationDegrees * kPi / 180.0;
        const double b = to.rotationDegrees * kPi / 180.0;
        m_cosA = std::cos(a);
        m_sinA = std::sin(a);
        m_cosB = std::cos(b);
        m_sinB = std::sin(b);
        for (int i = 0; i < 3; ++i) {
            m_from[i] = from.offset[i];
            m_to[i] = to.offset[i];
        }
    }

    // Changes p in place. Example: from has offset (100, 0, 0) and to has (90, 0, 1), both turned
    // by 90 degrees. The point (1, 2, 3) goes to (98, 1, 3) in the common frame; less the target
    // offset that is (8, 1, 2), and turning back gives (1, -8, 2), up to rounding.
    void Apply(double p[3]) const
    {
        // Into the common frame, then out of it into the target system.
        const double cx = m_cosA * p[0] - m_sinA * p[1] + m_from[0];
        const double cy = m_sinA * p[0] + m_cosA * p[1] + m_from[1];
        const double cz = p[2] + m_from[2];
        // The target's offset comes off before its rotation is undone, the reverse of the order
        // used on the way in. Swapping the steps would turn the offset as well.
        const double dx = cx - m_to[0];
        const double dy = cy - m_to[1];
        // The transposed rotation matrix, which is the inverse of a rotation, so no second set of
        // angles is needed.
        p[0] = m_cosB * dx + m_sinB * dy;
        p[1] = -m_sinB * dx + m_cosB * dy;
        p[2] = cz - m_to[2];
    }

private:
    // A is the rotation of the source system, B that of the target.
    double m_cosA, m_sinA, m_cosB, m_sinB;
    double m_from[3], m_to[3];
};

// The move that a transform should apply now, or why there is none.
HRESULT CurrentMove(std::optional<Move>& move)
{
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    // The order of the tests decides which code a caller sees: a disabled service answers
    // CS_E_DISABLED even when no system has been chosen.
    if (!s.enabled)
        return CS_E_DISABLED;
    if (s.source.empty())
        return CS_E_NOSOURCE;
    if (s.scene.empty())
        return CS_E_NOTARGET;
    const System* from = s.Find(s.source);
    const System* to = s.Find(s.scene);
    // Possible although both names were checked when they were set, because RemoveSystem leaves
    // the chosen names alone.
    if (!from || !to)
        return CS_E_UNKNOWNSYSTEM;
    // Copies the numbers out, so a system that is redefined after the lock is released does not
    // disturb a transform under way.
    move.emplace(*from, *to);
    return S_OK;
}

// Private interface through which the transformer reaches the vertices held
// by the mesh and shape wrappers of this library.
constexpr IID IID_IVertexHolder = {0x8E4B7A20, 0x3C61, 0x4F0D, {0x9A, 0x52, 0x1D, 0x77, 0xE0, 0x3B, 0x64, 0x19}};

// Takes a C++ Move by reference, so it is meant for objects of this library and not for outside
// callers.
struct IVertexHolder : IUnknown
{
    virtual HRESULT MoveVertices(const Move& move) = 0;

protected:
    // Protected and non-virtual, so nobody can delete an object through this interface; lifetime
    // goes through Release.
    ~IVertexHolder() = default;
};

// Common path of TransformMesh and TransformShape: finds the wrapper's vertex interface, gets the
// current move and lets the wrapper apply it. The shared lock is no longer held while the vertices
// move, so a geometry callback may call the service without blocking on it.
HRESULT MoveHeld(IUnknown* wrapper)
{
    if (!wrapper)
        return E_POINTER;
    void* raw = nullptr;
    // An object that offers the mesh or shape interface but not the private one cannot be moved,
    // and counts as a bad argument.
    if (FAILED(wrapper->QueryInterface(IID_IVertexHolder, &raw)))
        return E_INVALIDARG;
    IVertexHolder* holder = static_cast<IVertexHolder*>(raw);
    std::optional<Move> move;
    HRESULT hr = CurrentMove(move);
    if (SUCCEEDED(hr))
        hr = holder->MoveVertices(*move);
    // Balances the reference that QueryInterface gave, whether or not the move succeeded.
    holder->Release();
    return hr;
}

// Has no fields of its own: the source system it sets is in the shared state and so applies to
// every client of the process.
class Transformer : public ICoordinateTransformer, public ComObjectBase
{
public:
    Transformer() : ComObjectBase(nullptr) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICoordinateTransformer, static_cast<ICoordinateTransformer*>(this)}});
    }

    HRESULT SetSourceSystem(BSTR name) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(name);
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            // The name has to match a defined system; ClearSourceSystem is the way to have none.
            // The caller's spelling is what gets stored and later read back, not the one in the
            // table.
            if (!s.Find(text))
                return CS_E_UNKNOWNSYSTEM;
            s.source = text;
            return S_OK;
        });
    }
    HRESULT ClearSourceSystem() override
    {
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        s.source.clear();
        return S_OK;
    }
    // An unset source is passed on as an empty string and not reported as an error.
    HRESULT GetSourceSystem(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        return Guarded([&]() -> HRESULT {
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            *name = SysAllocStringFromUtf8(s.source);
            return *name ? S_OK : E_OUTOFMEMORY;
        });
    }
    // Works on any implementation of the points interface. The move is fetched once, so all points
    // of a call use the same pair of systems even if the settings change meanwhile.
    HRESULT TransformPoints(ICoordinatePoints* points) override
    {
        if (!points)
            return E_POINTER;
        return Guarded([&]() -> HRESULT {
            std::optional<Move> move;
            HRESULT hr = CurrentMove(move);
            if (FAILED(hr))
                return hr;
            ULONG count = 0;
            // The list is called without the shared lock held.
            hr = points->GetCount(&count);
            if (FAILED(hr))
                return hr;
            // Read everything first so that a failing list is left unchanged.
            std::vector<double> xyz(static_cast<size_t>(count) * 3);
            for (ULONG i = 0; i < count; ++i) {
                hr = points->GetPoint(i, &xyz[i * 3], &xyz[i * 3 + 1], &xyz[i * 3 + 2]);
                if (FAILED(hr))
                    return hr;
                // Only the buffer changes in this loop; the list is first written in the next one.
                move->Apply(&xyz[i * 3]);
            }
            for (ULONG i = 0; i < count; ++i) {
                hr = points->SetPoint(i, xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]);
                if (FAILED(hr))
                    return hr;
            }
            return S_OK;
        });
    }
    HRESULT TransformPoint(double* x, double* y, double* z) override
    {
        if (!x || !y || !z)
            return E_POINTER;
        std::optional<Move> move;
        const HRESULT hr = CurrentMove(move);
        if (FAILED(hr))
            return hr;
        // Works on a copy and writes back after success, so the caller's values are untouched when
        // no move is available.
        double p[3] = {*x, *y, *z};
        move->Apply(p);
        *x = p[0];
        *y = p[1];
        *z = p[2];
        return S_OK;
    }
    HRESULT TransformMesh(ICoordinateMesh* mesh) override
    {
        return Guarded([&] { return MoveHeld(mesh); });
    }
    HRESULT TransformShape(ICoordinateShape* shape) override
    {
        return Guarded([&] { return MoveHeld(shape); });
    }
};

// Built on the first request and then handed out again and again.
ICoordinateTransformer* TheTransformer()
{
    // Lives for the whole process: every service hands out this one object.
    static Transformer* transformer = [] {
        ComObject<Transformer>* object = nullptr;
        if (FAILED(ComObject<Transformer>::CreateInstance(&object)))
            return static_cast<Transformer*>(nullptr);
        return static_cast<Transformer*>(object);
    }();
    return transformer;
}

// The settings interface. It has no fields, so it does not matter which instance a client holds:
// all of them work on the shared state.
class Service : public ICoordinateSystemService, public ComObjectBase
{
public:
    Service() : ComObjectBase(&ServicesModule()) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICoordinateSystemService, static_cast<ICoordinateSystemService*>(this)}});
    }

    HRESULT GetSceneSystemName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        return Guarded([&]() -> HRESULT {
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            *name = SysAllocStringFromUtf8(s.scene);
            return *name ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT SetDefaultSystemName(BSTR name) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(name);
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            // An empty name is accepted here and clears the scene, after which transforms answer
            // CS_E_NOTARGET.
            if (!text.empty() && !s.Find(text))
                return CS_E_UNKNOWNSYSTEM;
            s.scene = text;
            return S_OK;
        });
    }
    HRESULT GetEnabled(VARIANT_BOOL* enabled) override
    {
        if (!enabled)
            return E_POINTER;
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        *enabled = s.enabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT SetEnabled(VARIANT_BOOL enabled) override
    {
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        // Any nonzero value enables, so a caller that passes 1 instead of VARIANT_TRUE, which is
        // -1, gets the same result.
        s.enabled = enabled != VARIANT_FALSE;
        return S_OK;
    }
    // Adds a system or replaces the one whose name matches without regard to case. A change to the
    // source or scene system takes effect with the next transform.
    HRESULT DefineSystem(BSTR name, double x, double y, double z, double rotation) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(name);
            // NaN and infinity are refused because they would spread into every coordinate moved
            // with this system.
            if (text.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(rotation))
                return E_INVALIDARG;
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            const System fresh{text, {x, y, z}, rotation};
            for (System& existing : s.systems) {
                if (Fold(existing.name) == Fold(text)) {
                    // Overwritten in place, so the system keeps its index; its name takes on the
                    // new spelling.
                    existing = fresh;
                    return S_OK;
                }
            }
            s.systems.push_back(fresh);
            return S_OK;
        });
    }
    HRESULT RemoveSystem(BSTR name) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string key = Fold(Utf8FromBstr(name));
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            for (auto it = s.systems.begin(); it != s.systems.end(); ++it) {
                if (Fold(it->name) == key) {
                    // Later systems move down one index. If the removed one was the source or the
                    // scene, that name stays set and transforms answer CS_E_UNKNOWNSYSTEM until it
                    // is defined again or another is chosen.
                    s.systems.erase(it);
                    return S_OK;
                }
            }
            return CS_E_UNKNOWNSYSTEM;
        });
    }
    HRESULT HasSystem(BSTR name) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(name);
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            // S_FALSE is a success code too, so callers have to compare with S_OK; SUCCEEDED is
            // true for both answers.
            return s.Find(text) ? S_OK : S_FALSE;
        });
    }
    HRESULT GetSystemCount(ULONG* count) override
    {
        if (!count)
            return E_POINTER;
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        *count = static_cast<ULONG>(s.systems.size());
        return S_OK;
    }
    HRESULT GetSystemName(ULONG index, BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        return Guarded([&]() -> HRESULT {
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            // The count and each name are read under separate locks, so another thread may shrink
            // the table in between; a caller that walks the list has to expect this error.
            if (index >= s.systems.size())
                return E_INVALIDARG;
            *name = SysAllocStringFromUtf8(s.systems[index].name);
            return *name ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT GetSystem(BSTR name, double* x, double* y, double* z, double* rotation) override
    {
        if (!x || !y || !z || !rotation)
            return E_POINTER;
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(name);
            State& s = Shared();
            std::lock_guard lock(s.mutex);
            const System* found = s.Find(text);
            // The outputs are written only when the system is found.
            if (!found)
                return CS_E_UNKNOWNSYSTEM;
            *x = found->offset[0];
            *y = found->offset[1];
            *z = found->offset[2];
            *rotation = found->rotationDegrees;
            return S_OK;
        });
    }
    // The reference added here belongs to the caller, who must release it.
    HRESULT GetCurrentTransformer(ICoordinateTransformer** transformer) override
    {
        if (!transformer)
            return E_POINTER;
        *transformer = TheTransformer();
        if (!*transformer)
            return E_OUTOFMEMORY;
        (*transformer)->AddRef();
        return S_OK;
    }
};

// A growable point list. It has no lock, so threads that share one must take turns.
class Points : public ICoordinatePoints, public ComObjectBase
{
public:
    Points() : ComObjectBase(&ServicesModule()) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICoordinatePoints, static_cast<ICoordinatePoints*>(this)}});
    }

    HRESULT AddPoint(double x, double y, double z) override
    {
        return Guarded([&]() -> HRESULT {
            // Keeps the number of points within 0xFFFFFFFF, the largest count that GetCount can
            // report in a ULONG.
            if (m_xyz.size() / 3 >= 0xFFFFFFFFu)
                return E_OUTOFMEMORY;
            m_xyz.insert(m_xyz.end(), {x, y, z});
            return S_OK;
        });
    }
    HRESULT GetCount(ULONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<ULONG>(m_xyz.size() / 3);
        return S_OK;
    }
    HRESULT GetPoint(ULONG index, double* x, double* y, double* z) override
    {
        if (!x || !y || !z)
            return E_POINTER;
        if (index >= m_xyz.size() / 3)
            return E_INVALIDARG;
        *x = m_xyz[index * 3];
        *y = m_xyz[index * 3 + 1];
        *z = m_xyz[index * 3 + 2];
        return S_OK;
    }
    HRESULT SetPoint(ULONG index, double x, double y, double z) override
    {
        if (index >= m_xyz.size() / 3)
            return E_INVALIDARG;
        m_xyz[index * 3] = x;
        m_xyz[index * 3 + 1] = y;
        m_xyz[index * 3 + 2] = z;
        return S_OK;
    }
    HRESULT Clear() override
    {
        m_xyz.clear();
        return S_OK;
    }

private:
    // Coordinates laid flat as x, y, z, so point i starts at i * 3 and the size is a multiple of
    // three.
    std::vector<double> m_xyz;
};

// The vertices a mesh or shape wrapper was given: callbacks or an array.
class VertexSource
{
public:
    HRESULT AttachGeometry(void* geometry, const CoordinateVertexAccess* access)
    {
        if (!geometry || !access)
            return E_POINTER;
        // These three callbacks are required; changed is optional and tested before its call.
        if (!access->count || !access->get || !access->set)
            return E_INVALIDARG;
        m_geometry = geometry;
        // The callback table is copied, so the caller's own structure need not stay alive.
        m_access = *access;
        m_array = nullptr;
        m_arrayCount = 0;
        return S_OK;
    }
    HRESULT AttachArray(double* xyz, ULONG count)
    {
        // A null array is fine when the count is 0: it stands for geometry without vertices.
        if (!xyz && count > 0)
            return E_POINTER;
        // Count and MoveAll look at the geometry first, so it must be cleared for the array to be
        // used.
        m_geometry = nullptr;
        m_array = xyz;
        m_arrayCount = count;
        m_hasArray = true;
        return S_OK;
    }
    HRESULT Count(ULONG* count)
    {
        if (!count)
            return E_POINTER;
        return Guarded([&]() -> HRESULT {
            if (m_geometry)
                *count = m_access.count(m_geometry);
            else if (m_hasArray)
                *count = m_arrayCount;
            else
                return CS_E_NOGEOMETRY;
            return S_OK;
        });
    }
    // Moves the vertices where they are and keeps no record of it, so a second call moves them a
    // second time.
    HRESULT MoveAll(const Move& move)
    {
        if (m_geometry) {
            const ULONG count = m_access.count(m_geometry);
            for (ULONG i = 0; i < count; ++i) {
                double p[3] = {0, 0, 0};
                m_access.get(m_geometry, i, p);
                move.Apply(p);
                m_access.set(m_geometry, i, p);
            }
            // Told once after the last vertex, not for each one, so the owner can refresh derived
            // data in one go.
            if (m_access.changed)
                m_access.changed(m_geometry);
            return S_OK;
        }
        if (!m_hasArray)
            return CS_E_NOGEOMETRY;
        for (ULONG i = 0; i < m_arrayCount; ++i)
            move.Apply(m_array + static_cast<size_t>(i) * 3);
        return S_OK;
    }

private:
    void* m_geometry = nullptr;
    CoordinateVertexAccess m_access{};
    double* m_array = nullptr;
    ULONG m_arrayCount = 0;
    // Tells an attached empty array, whose count is 0 with S_OK, from nothing attached, which
    // answers CS_E_NOGEOMETRY.
    bool m_hasArray = false;
};

// Lets clients attach mesh vertices through the public interface and lets MoveHeld reach them
// through the private one; the work is done in VertexSource.
class MeshWrapper : public ICoordinateMesh, public IVertexHolder, public ComObjectBase
{
public:
    MeshWrapper() : ComObjectBase(&ServicesModule()) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        // Both interfaces derive from IUnknown, so each cast picks the base whose pointer goes
        // out. Without the second entry, MoveHeld would refuse the wrapper.
        return ComQueryInterfaceTable(iid, out,
            {{&IID_ICoordinateMesh, static_cast<ICoordinateMesh*>(this)}, {&IID_IVertexHolder, static_cast<IVertexHolder*>(this)}});
    }
    HRESULT SetMesh(void* mesh, const CoordinateVertexAccess* access) override { return m_source.AttachGeometry(mesh, access); }
    HRESULT SetVertexArray(double* xyz, ULONG count) override { return m_source.AttachArray(xyz, count); }
    HRESULT GetVertexCount(ULONG* count) override { return m_source.Count(count); }
    HRESULT MoveVertices(const Move& move) override { return Guarded([&] { return m_source.MoveAll(move); }); }

private:
    VertexSource m_source;
};

// The counterpart of MeshWrapper for shapes, with the same two interfaces and the same handling of
// vertices.
class ShapeWrapper : public ICoordinateShape, public IVertexHolder, public ComObjectBase
{
public:
    ShapeWrapper() : ComObjectBase(&ServicesModule()) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out,
            {{&IID_ICoordinateShape, static_cast<ICoordinateShape*>(this)}, {&IID_IVertexHolder, static_cast<IVertexHolder*>(this)}});
    }
    HRESULT SetShape(void* shape, const CoordinateVertexAccess* access) override { return m_source.AttachGeometry(shape, access); }
    HRESULT SetVertexArray(double* xyz, ULONG count) override { return m_source.AttachArray(xyz, count); }
    HRESULT GetVertexCount(ULONG* count) override { return m_source.Count(count); }
    HRESULT MoveVertices(const Move& move) override { return Guarded([&] { return m_source.MoveAll(move); }); }

private:
    VertexSource m_source;
};

} // namespace

HRESULT CreateCoordinateSystemService(IUnknown* outer, REFIID iid, void** out)
{
    return ComCreator<Service>::CreateInstance(outer, iid, out);
}

HRESULT CreateCoordinatePoints(IUnknown* outer, REFIID iid, void** out)
{
    return ComCreator<Points>::CreateInstance(outer, iid, out);
}

HRESULT CreateCoordinateMesh(IUnknown* outer, REFIID iid, void** out)
{
    return ComCreator<MeshWrapper>::CreateInstance(outer, iid, out);
}

HRESULT CreateCoordinateShape(IUnknown* outer, REFIID iid, void** out)
{
    return ComCreator<ShapeWrapper>::CreateInstance(outer, iid, out);
}

// Brings back the built-in systems and clears source, scene and switch. Objects that clients hold
// stay valid, but their transforms answer CS_E_DISABLED until the service is set up again.
void ResetCoordinateSystems()
{
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.Reset();
}
