// Services stand-in: the coordinate-system service. It knows named systems,
// each placed in one common frame by an offset and a rotation about the
// common Z axis:
//
//     common = Rz(rotation) * local + offset
//
// and moves geometry from a source system (the file's) into the scene's
// system. The scene's system name, the enable switch, the table of systems
// and the transformer's source system are one process-wide state that every
// service object shares, so what the link record sets before an import is
// what the translators see during it. Names compare without regard to ASCII
// case. A few systems are built in (kBuiltinCoordinateSystems); more can be
// defined through the service.
//
// Geometry is handed over in service geometry objects, created by their own
// class ids: a points list, and mesh and shape wrappers. The wrappers do not
// know the host's geometry classes: the caller attaches its geometry with a
// CoordinateVertexAccess (callbacks that count, read and write the
// geometry's vertices, three doubles each) or as an array of x, y, z
// doubles that is changed in place.
#pragma once

#include "com/Unknown.h"
#include "com/Variant.h"

inline constexpr CLSID CLSID_CoordinateSystemService = {0xCEFFE1D5, 0xE309, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr IID IID_ICoordinateSystemService = {0x90F5DD79, 0xE2F6, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr CLSID CLSID_CoordinatePoints = {0xCEFFE1D8, 0xE309, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr IID IID_ICoordinatePoints = {0x90F5DD70, 0xE2F6, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr CLSID CLSID_CoordinateMesh = {0xCEFFE1DA, 0xE309, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr IID IID_ICoordinateMesh = {0x90F5DD72, 0xE2F6, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr CLSID CLSID_CoordinateShape = {0xCEFFE1DB, 0xE309, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
inline constexpr IID IID_ICoordinateShape = {0x90F5DD73, 0xE2F6, 0x11D2, {0xA9, 0xFE, 0x00, 0x60, 0xB0, 0x57, 0xDA, 0xFB}};
// The transformer is only handed out by the service, never created.
inline constexpr IID IID_ICoordinateTransformer = {0x5B31B21A, 0x5153, 0x414E, {0xBB, 0xEB, 0x75, 0x51, 0xAA, 0xA0, 0xDC, 0xC1}};

// Failures of the service, besides E_POINTER and E_INVALIDARG.
inline constexpr HRESULT CS_E_UNKNOWNSYSTEM = static_cast<HRESULT>(0x80040A01u); // a name the table does not hold
inline constexpr HRESULT CS_E_DISABLED = static_cast<HRESULT>(0x80040A02u); // the enable switch is off
inline constexpr HRESULT CS_E_NOSOURCE = static_cast<HRESULT>(0x80040A03u); // no source system was given
inline constexpr HRESULT CS_E_NOTARGET = static_cast<HRESULT>(0x80040A04u); // the scene has no system
inline constexpr HRESULT CS_E_NOGEOMETRY = static_cast<HRESULT>(0x80040A05u); // nothing attached to a wrapper

struct CoordinateSystemDefinition
{
    const char* name;
    double offset[3];
    double rotationDegrees;
};

// The systems every process starts with.
inline constexpr CoordinateSystemDefinition kBuiltinCoordinateSystems[] = {
    {"Common", {0.0, 0.0, 0.0}, 0.0},
    {"Site-Grid", {1000.0, 2000.0, 0.0}, 0.0},
    {"Site-North", {500.0, -250.0, 10.0}, 90.0},
};

// Access to the caller's geometry. `count` answers the number of vertices;
// `get` and `set` read and write vertex `index` (below count) as x, y, z;
// `changed`, when not null, is called once after the vertices were written
// (for example to drop cached bounds or normals).
struct CoordinateVertexAccess
{
    ULONG (*count)(void* geometry);
    void (*get)(void* geometry, ULONG index, double xyz[3]);
    void (*set)(void* geometry, ULONG index, const double xyz[3]);
    void (*changed)(void* geometry);
};

struct ICoordinatePoints : IUnknown
{
    virtual HRESULT AddPoint(double x, double y, double z) = 0;
    virtual HRESULT GetCount(ULONG* count) = 0;
    // E_INVALIDARG for an index at or beyond the count.
    virtual HRESULT GetPoint(ULONG index, double* x, double* y, double* z) = 0;
    virtual HRESULT SetPoint(ULONG index, double x, double y, double z) = 0;
    virtual HRESULT Clear() = 0;

protected:
    ~ICoordinatePoints() = default;
};

// The mesh and shape wrappers: the geometry stays the caller's and must
// outlive the transform; attaching again replaces what was attached.
struct ICoordinateMesh : IUnknown
{
    virtual HRESULT SetMesh(void* mesh, const CoordinateVertexAccess* access) = 0;
    virtual HRESULT SetVertexArray(double* xyz, ULONG vertexCount) = 0;
    virtual HRESULT GetVertexCount(ULONG* count) = 0;

protected:
    ~ICoordinateMesh() = default;
};

struct ICoordinateShape : IUnknown
{
    virtual HRESULT SetShape(void* shape, const CoordinateVertexAccess* access) = 0;
    virtual HRESULT SetVertexArray(double* xyz, ULONG vertexCount) = 0;
    virtual HRESULT GetVertexCount(ULONG* count) = 0;

protected:
    ~ICoordinateShape() = default;
};

// Moves geometry from the source system into the scene's system. Every
// transform fails, changing nothing, with CS_E_DISABLED while the service is
// switched off, CS_E_NOSOURCE without a source system, CS_E_NOTARGET when the
// scene has no system, and CS_E_UNKNOWNSYSTEM when either name has left the
// table. Source and scene system equal: S_OK, geometry unchanged.
struct ICoordinateTransformer : IUnknown
{
    // CS_E_UNKNOWNSYSTEM (the previous source kept) for a name the table
    // does not hold.
    virtual HRESULT SetSourceSystem(BSTR name) = 0;
    // Forgets the source system.
    virtual HRESULT ClearSourceSystem() = 0;
    // "" when none.
    virtual HRESULT GetSourceSystem(BSTR* name) = 0;
    virtual HRESULT TransformPoints(ICoordinatePoints* points) = 0;
    virtual HRESULT TransformPoint(double* x, double* y, double* z) = 0;
    virtual HRESULT TransformMesh(ICoordinateMesh* mesh) = 0;
    virtual HRESULT TransformShape(ICoordinateShape* shape) = 0;

protected:
    ~ICoordinateTransformer() = default;
};

struct ICoordinateSystemService : IUnknown
{
    // The scene's system, "" when none was set.
    virtual HRESULT GetSceneSystemName(BSTR* name) = 0;
    // Makes `name` the scene's system; CS_E_UNKNOWNSYSTEM (nothing changed)
    // for a name the table does not hold; an empty name clears it.
    virtual HRESULT SetDefaultSystemName(BSTR name) = 0;
    virtual HRESULT GetEnabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT SetEnabled(VARIANT_BOOL enabled) = 0;
    // Adds the system or replaces the one of that name. E_INVALIDARG for an
    // empty name or a value that is not finite.
    virtual HRESULT DefineSystem(BSTR name, double offsetX, double offsetY, double offsetZ, double rotationDegrees) = 0;
    // CS_E_UNKNOWNSYSTEM when there is none of that name.
    virtual HRESULT RemoveSystem(BSTR name) = 0;
    // S_OK when the table holds the name, S_FALSE otherwise.
    virtual HRESULT HasSystem(BSTR name) = 0;
    virtual HRESULT GetSystemCount(ULONG* count) = 0;
    // E_INVALIDARG for an index at or beyond the count.
    virtual HRESULT GetSystemName(ULONG index, BSTR* name) = 0;
    virtual HRESULT GetSystem(BSTR name, double* offsetX, double* offsetY, double* offsetZ, double* rotationDegrees) = 0;
    // The process's transformer (one object for every caller).
    virtual HRESULT GetCurrentTransformer(ICoordinateTransformer** transformer) = 0;

protected:
    ~ICoordinateSystemService() = default;
};

// Instance creators for the services' object map.
HRESULT CreateCoordinateSystemService(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateCoordinatePoints(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateCoordinateMesh(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateCoordinateShape(IUnknown* outer, REFIID iid, void** out);

// Puts the shared state back to its start: built-in table only, no scene
// system, switched off, no source system. For the host's scene reset and for
// tests.
void ResetCoordinateSystems();
