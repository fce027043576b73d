/*
 * Checks that points, meshes and shapes given in one named coordinate system land at the right
 * place in another. The fixture starts the services, resets the shared table and adds three
 * systems to it. A transform goes from the transformer's source system to the service's scene
 * system, and works only while the service is enabled. The source coordinates are rotated about z
 * and shifted into a common frame, then the target's shift and rotation are undone. Table, switch
 * and source are shared state, so the fixture resets them both before and after a test.
 */
#include "com/ComModule.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "services/CoordinateSystemService.h"
#include "services/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns a BSTR for the length of a call: a temporary such as Name("Turned") lives until the full
// expression ends, so the string is still valid inside the callee. Copying is deleted because two
// owners would free the same string twice.
class Name
{
public:
    explicit Name(const char* utf8) : m_b(SysAllocStringFromUtf8(utf8)) {}
    ~Name() { SysFreeString(m_b); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

template <class T>
ComPtr<T> Create(const CLSID& clsid, const IID& iid)
{
    // ASSERT macros cannot be used in a function that returns a value, so a failed creation is
    // only recorded here. Callers that depend on the pointer have to test it themselves, as SetUp
    // does.
    ComPtr<T> p;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, p.ReleaseAndGetVoidAddressOf()), S_OK);
    return p;
}

// A stand-in for a host geometry class with its own vertex storage.
struct FakeMesh
{
    std::vector<float> verts; // x, y, z per vertex, as the host keeps them
    int invalidated = 0;
};

// Callbacks that let the service work on vertices without knowing the host type: count, read,
// write and a change notice. The void pointer has to be the FakeMesh handed to SetMesh, because
// each callback casts it back unchecked. Vertex i occupies floats 3i to 3i+2, so vertex 1 covers
// indices 3, 4 and 5.
const CoordinateVertexAccess kFakeMeshAccess = {
    [](void* g) { return static_cast<ULONG>(static_cast<FakeMesh*>(g)->verts.size() / 3); },
    [](void* g, ULONG i, double xyz[3]) {
        const auto& v = static_cast<FakeMesh*>(g)->verts;
        for (int k = 0; k < 3; ++k)
            xyz[k] = v[i * 3 + k];
    },
    [](void* g, ULONG i, const double xyz[3]) {
        auto& v = static_cast<FakeMesh*>(g)->verts;
        for (int k = 0; k < 3; ++k)
            v[i * 3 + k] = static_cast<float>(xyz[k]);
    },
    [](void* g) { ++static_cast<FakeMesh*>(g)->invalidated; },
};

class CoordinateSystems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SUCCEEDED also accepts S_FALSE, which StartServices gives when the services are already
        // running.
        ASSERT_TRUE(SUCCEEDED(StartServices()));
        ResetCoordinateSystems();
        m_service = Create<ICoordinateSystemService>(CLSID_CoordinateSystemService, IID_ICoordinateSystemService);
        ASSERT_TRUE(m_service);
        ASSERT_EQ(m_service->DefineSystem(Name("Plant-East"), 10.0, 0.0, 0.0, 90.0), S_OK);
        ASSERT_EQ(m_service->DefineSystem(Name("Plant-West"), 0.0, 5.0, 1.0, 0.0), S_OK);
        ASSERT_EQ(m_service->DefineSystem(Name("Turned"), 0.0, 0.0, 0.0, 180.0), S_OK);
        ASSERT_EQ(m_service->GetCurrentTransformer(m_transformer.ReleaseAndGetAddressOf()), S_OK);
    }
    void TearDown() override
    {
        // The fixture's own references go first, because the module agrees to unload only once no
        // object is alive. A pointer still held here would make the DllCanUnloadNow check fail.
        m_transformer.Reset();
        m_service.Reset();
        ResetCoordinateSystems();
        EXPECT_EQ(ServicesModule().DllCanUnloadNow(), S_OK);
        EXPECT_EQ(StopServices(), S_OK);
    }

    // What the translators do with a list of points: add them, transform the
    // list, read them back.
    HRESULT MovePoints(std::vector<double>& xyz)
    {
        // The length of xyz must be a multiple of three, since the loops step by whole points.
        ComPtr<ICoordinatePoints> points = Create<ICoordinatePoints>(CLSID_CoordinatePoints, IID_ICoordinatePoints);
        for (size_t i = 0; i < xyz.size(); i += 3)
            EXPECT_EQ(points->AddPoint(xyz[i], xyz[i + 1], xyz[i + 2]), S_OK);
        // The result is kept rather than asserted, and the points are read back even after a
        // failure. That lets the failure test compare them with what went in.
        const HRESULT hr = m_transformer->TransformPoints(points.Get());
        for (size_t i = 0; i < xyz.size(); i += 3)
            EXPECT_EQ(points->GetPoint(static_cast<ULONG>(i / 3), &xyz[i], &xyz[i + 1], &xyz[i + 2]), S_OK);
        return hr;
    }

    // The target is set on the service as the scene system, while the source is set on the
    // transformer. Enabling comes along with them because a reset leaves the service switched off.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Use(const char* from, const char* to)
    {
        ASSERT_EQ(m_service->SetEnabled(VARIANT_TRUE), S_OK);
        ASSERT_EQ(m_service->SetDefaultSystemName(Name(to)), S_OK);
        ASSERT_EQ(m_transformer->SetSourceSystem(Name(from)), S_OK);
    }

    ComPtr<ICoordinateSystemService> m_service;
    ComPtr<ICoordinateTransformer> m_transformer;
};

} // namespace

// Covers both directions between two systems, a system with a half turn, built-in systems, names
// in differing case, and a system mapped onto itself. For "Turned", (1,0,0) first becomes (10,1,0)
// in the common frame, and undoing 180 degrees gives (-10,-1,0).
TEST_F(CoordinateSystems, PointLandsWhereTheTableSays)
{
    struct Case
    {
        const char* from;
        const char* to;
        double in[3];
        double out[3];
    } cases[] = {
        // Rotated 90 degrees and shifted into the common frame: (1,0,0) ->
        // (10,1,0); then (0,5,1) taken off for the west system.
        {"Plant-East", "Plant-West", {1, 0, 0}, {10, -4, -1}},
        {"Plant-West", "Plant-East", {10, -4, -1}, {1, 0, 0}},
        {"Plant-East", "Turned", {1, 0, 0}, {-10, -1, 0}},
        {"Site-Grid", "Common", {1, 2, 3}, {1001, 2002, 3}},
        {"site-north", "COMMON", {1, 0, 0}, {500, -249, 10}},
        {"Plant-East", "plant-east", {7, 8, 9}, {7, 8, 9}},
    };
    // Each case runs twice, through a point list and through the single-point call, so the two
    // paths must agree. The tolerance absorbs rounding, as the cosine of 90 degrees is not exactly
    // zero in floating point.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Use(c.from, c.to);
        std::vector<double> xyz(c.in, c.in + 3);
        ASSERT_EQ(MovePoints(xyz), S_OK);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(xyz[k], c.out[k], 1e-9);
        double x = c.in[0], y = c.in[1], z = c.in[2];
        ASSERT_EQ(m_transformer->TransformPoint(&x, &y, &z), S_OK);
        EXPECT_NEAR(x, c.out[0], 1e-9);
        EXPECT_NEAR(y, c.out[1], 1e-9);
        EXPECT_NEAR(z, c.out[2], 1e-9);
    }

    // The state is shared: a second service and its transformer see it.
    ComPtr<ICoordinateSystemService> other = Create<ICoordinateSystemService>(CLSID_CoordinateSystemService, IID_ICoordinateSystemService);
    ComPtr<ICoordinateTransformer> same;
    ASSERT_EQ(other->GetCurrentTransformer(same.ReleaseAndGetAddressOf()), S_OK);
    // Comparing addresses shows that both services hand out the very same transformer, not two
    // with equal settings.
    EXPECT_EQ(same.Get(), m_transformer.Get());
    BSTR scene = nullptr;
    ASSERT_EQ(other->GetSceneSystemName(&scene), S_OK);
    // The last case set the target as "plant-east", and the name comes back in that spelling
    // rather than the "Plant-East" it was defined with.
    EXPECT_EQ(Utf8FromBstr(scene), "plant-east");
    SysFreeString(scene);
}

TEST_F(CoordinateSystems, MeshesAndShapesMoveThroughTheirWrappers)
{
    Use("Plant-East", "Plant-West");

    FakeMesh mesh{{1, 0, 0, 0, 1, 0}, 0};
    ComPtr<ICoordinateMesh> meshWrapper = Create<ICoordinateMesh>(CLSID_CoordinateMesh, IID_ICoordinateMesh);
    // A wrapper that has been given no mesh yet is reported as having no geometry.
    EXPECT_EQ(m_transformer->TransformMesh(meshWrapper.Get()), CS_E_NOGEOMETRY);
    ASSERT_EQ(meshWrapper->SetMesh(&mesh, &kFakeMeshAccess), S_OK);
    ULONG count = 0;
    ASSERT_EQ(meshWrapper->GetVertexCount(&count), S_OK);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(m_transformer->TransformMesh(meshWrapper.Get()), S_OK);
    // The second vertex (0,1,0) turns to (-1,0,0), shifts to (9,0,0) and loses (0,5,1), giving
    // (9,-5,-1). Exact comparison works because storing as float rounds away the tiny rotation
    // error.
    const std::vector<float> movedMesh = {10, -4, -1, 9, -5, -1};
    EXPECT_EQ(mesh.verts, movedMesh);
    // One notice for the whole mesh, not one per vertex.
    EXPECT_EQ(mesh.invalidated, 1);

    // A shape's knots and tangent handles handed over as one array.
    std::vector<double> knots = {1, 0, 0, 0, 0, 0};
    ComPtr<ICoordinateShape> shapeWrapper = Create<ICoordinateShape>(CLSID_CoordinateShape, IID_ICoordinateShape);
    // The second argument counts vertices, not doubles: six values make two. The wrapper works on
    // the caller's array in place, so knots must stay alive and must not reallocate until the
    // transform is done.
    ASSERT_EQ(shapeWrapper->SetVertexArray(knots.data(), 2), S_OK);
    ASSERT_EQ(m_transformer->TransformShape(shapeWrapper.Get()), S_OK);
    const double expected[6] = {10, -4, -1, 10, -5, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(knots[k], expected[k], 1e-9);

    // A table lacking one callback is refused when the mesh is set, before a transform could call
    // through the null pointer.
    CoordinateVertexAccess incomplete = kFakeMeshAccess;
    incomplete.set = nullptr;
    EXPECT_EQ(meshWrapper->SetMesh(&mesh, &incomplete), E_INVALIDARG);
    EXPECT_EQ(meshWrapper->SetMesh(nullptr, &kFakeMeshAccess), E_POINTER);
    EXPECT_EQ(shapeWrapper->SetVertexArray(nullptr, 3), E_POINTER);
    EXPECT_EQ(m_transformer->TransformMesh(nullptr), E_POINTER);
}

TEST_F(CoordinateSystems, UnknownNamesAndMissingStateFailWithoutMovingAnything)
{
    EXPECT_EQ(m_service->SetDefaultSystemName(Name("Nowhere")), CS_E_UNKNOWNSYSTEM);
    EXPECT_EQ(m_transformer->SetSourceSystem(Name("Nowhere")), CS_E_UNKNOWNSYSTEM);
    EXPECT_EQ(m_service->HasSystem(Name("Nowhere")), S_FALSE);
    EXPECT_EQ(m_service->HasSystem(Name("plant-west")), S_OK);
    double x, y, z, r;
    EXPECT_EQ(m_service->GetSystem(Name("Nowhere"), &x, &y, &z, &r), CS_E_UNKNOWNSYSTEM);
    EXPECT_EQ(m_service->RemoveSystem(Name("Nowhere")), CS_E_UNKNOWNSYSTEM);
    EXPECT_EQ(m_service->DefineSystem(Name(""), 0, 0, 0, 0), E_INVALIDARG);
    // The division yields infinity, so a shift that is not finite is refused.
    EXPECT_EQ(m_service->DefineSystem(Name("Bad"), 0, 0, 1.0 / 0.0, 0), E_INVALIDARG);

    struct Case
    {
        const char* name;
        void (*prepare)(ICoordinateSystemService*, ICoordinateTransformer*);
        HRESULT expected;
    } cases[] = {
        {"switched off",
            [](ICoordinateSystemService* s, ICoordinateTransformer*) { EXPECT_EQ(s->SetEnabled(VARIANT_FALSE), S_OK); },
            CS_E_DISABLED},
        {"no source", [](ICoordinateSystemService*, ICoordinateTransformer* t) { EXPECT_EQ(t->ClearSourceSystem(), S_OK); },
            CS_E_NOSOURCE},
        {"no scene system",
            [](ICoordinateSystemService* s, ICoordinateTransformer*) { EXPECT_EQ(s->SetDefaultSystemName(Name("")), S_OK); },
            CS_E_NOTARGET},
        {"source removed since",
            [](ICoordinateSystemService* s, ICoordinateTransformer*) { EXPECT_EQ(s->RemoveSystem(Name("PLANT-EAST")), S_OK); },
            CS_E_UNKNOWNSYSTEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case's preparation must not leak into the next, so each starts from a reset table.
        // The reset also drops the "Plant-East" added by SetUp, which is why it is defined again.
        ResetCoordinateSystems();
        ASSERT_EQ(m_service->DefineSystem(Name("Plant-East"), 10.0, 0.0, 0.0, 90.0), S_OK);
        Use("Plant-East", "Common");
        // Preparation runs after Use has built a working setup, so exactly one thing is broken. In
        // the last case the removal itself succeeds and the transform then reports the unknown
        // system.
        c.prepare(m_service.Get(), m_transformer.Get());
        std::vector<double> xyz = {1, 2, 3};
        EXPECT_EQ(MovePoints(xyz), c.expected);
        EXPECT_EQ(xyz, (std::vector<double>{1, 2, 3}));
        FakeMesh mesh{{1, 2, 3}, 0};
        ComPtr<ICoordinateMesh> wrapper = Create<ICoordinateMesh>(CLSID_CoordinateMesh, IID_ICoordinateMesh);
        ASSERT_EQ(wrapper->SetMesh(&mesh, &kFakeMeshAccess), S_OK);
        EXPECT_EQ(m_transformer->TransformMesh(wrapper.Get()), c.expected);
        EXPECT_EQ(mesh.verts, (std::vector<float>{1, 2, 3}));
        // A refused transform sends no change notice either.
        EXPECT_EQ(mesh.invalidated, 0);
    }

    // A failed source change keeps the source that was set.
    Use("Site-Grid", "Common");
    EXPECT_EQ(m_transformer->SetSourceSystem(Name("Nowhere")), CS_E_UNKNOWNSYSTEM);
    BSTR source = nullptr;
    ASSERT_EQ(m_transformer->GetSourceSystem(&source), S_OK);
    EXPECT_EQ(Utf8FromBstr(source), "Site-Grid");
    SysFreeString(source);
}

TEST_F(CoordinateSystems, TableStartsWithTheBuiltInSystems)
{
    // SetUp has already added three systems, so the table is reset again to leave only the
    // built-in ones.
    ResetCoordinateSystems();
    ULONG count = 0;
    ASSERT_EQ(m_service->GetSystemCount(&count), S_OK);
    ASSERT_EQ(count, std::size(kBuiltinCoordinateSystems));
    for (ULONG i = 0; i < count; ++i) {
        BSTR name = nullptr;
        ASSERT_EQ(m_service->GetSystemName(i, &name), S_OK);
        EXPECT_EQ(Utf8FromBstr(name), kBuiltinCoordinateSystems[i].name);
        SysFreeString(name);
    }
    BSTR name = nullptr;
    // Valid indices run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(m_service->GetSystemName(count, &name), E_INVALIDARG);
    // Starting from VARIANT_TRUE proves that the call really writes the disabled state.
    VARIANT_BOOL enabled = VARIANT_TRUE;
    ASSERT_EQ(m_service->GetEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);
    ASSERT_EQ(m_service->GetSceneSystemName(&name), S_OK);
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
}
