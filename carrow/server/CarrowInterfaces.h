/*
 * Defines the vtables, ids and plain records through which the two processes' objects call each
 * other. Control enters at ICarrowDocument::SetClient, which gives the program an ICarrowClient;
 * from that it obtains databases, layer records and drawing contexts. A database walk does not
 * return a list but calls back into an ICarrowTraverse, and a drawable's WorldDraw likewise calls
 * back into an ICarrowTransfer with the geometry. Binary compatibility rests on slot position, ids
 * and record layout, so the numbers beside the methods and the static_asserts are part of the
 * contract. The small helpers at the end turn HRESULTs into decisions, and the choice between them
 * matters because S_FALSE counts as success to SUCCEEDED.
 */
#pragma once
// The wire contract between the document server and its client: every COM
// interface either side serves, with its id and its methods in slot order
// (slots 0 to 2 are IUnknown's). A client built against these declarations
// must interoperate unchanged, so nothing here may be reordered, renamed or
// given another id. Every method answers an HRESULT; a yes-or-no method
// answers yes with S_OK only. Out strings and out interfaces become the
// receiver's (free, release); in strings stay the caller's.
//
// Arrays: a point `double[3]` and a matrix `double[4][4]` (row-major) travel
// by address; a vertex list is an array of points.

#include "com/BStr.h"
#include "com/Dispatch.h"
#include "com/SafeArray.h"
#include "com/Unknown.h"
#include "win/WinFile.h"

#include <cstddef>
#include <cstdint>

// Type library and class ------------------------------------------------------

inline constexpr GUID LIBID_CARROWLib = {0x17554A8F, 0xD921, 0x4195, {0x87, 0x3D, 0x38, 0x4D, 0x77, 0x4C, 0x1D, 0xD1}};
// A registered type library is looked up by its id together with major and minor version, so these
// two numbers belong to LIBID_CARROWLib and cannot be changed on their own.
inline constexpr WORD kCarrowLibMajor = 2;
inline constexpr WORD kCarrowLibMinor = 0;
inline constexpr LCID kCarrowLibLocale = 0x409;

// The class clients create documents with (class object and coclass).
inline constexpr CLSID CLSID_CarrowDocument = {0x1AA33F5F, 0x0222, 0x4912, {0x90, 0x72, 0x57, 0x4A, 0x11, 0x3E, 0x56, 0x93}};
// The class id the document's registry script writes; no class object serves
// it, but clients that read the registry find it there.
inline constexpr CLSID CLSID_CarrowDocumentScript = {0x52B85964, 0x59F1, 0x4509, {0x8B, 0x0B, 0x26, 0xC4, 0xB8, 0x3E, 0x6E, 0xC2}};

// Interface ids ---------------------------------------------------------------

inline constexpr IID IID_ICarrowDocument = {0x29D57182, 0x50AD, 0x4805, {0xB4, 0x8E, 0x2A, 0x49, 0xBF, 0x2D, 0xA1, 0x2F}};
inline constexpr IID IID_ICarrowClient = {0xBF2E636F, 0x66F7, 0x4B14, {0x9B, 0x23, 0xEB, 0x6C, 0xD6, 0xB7, 0x16, 0x9F}};
inline constexpr IID IID_ICarrowDatabase = {0xBB54A29F, 0x10E1, 0x4E16, {0xAE, 0x00, 0xB6, 0xA2, 0xA7, 0x4E, 0xB0, 0xC3}};
// This interface has its own id because it appends slots 20 and 21 to ICarrowDatabase. An object
// that answers only the older id has nothing defined behind those slots, so the wider pointer has
// to come from QueryInterface and not from a cast.
inline constexpr IID IID_ICarrowDatabase2 = {0xAEBCD664, 0xAEA8, 0x4CE2, {0xBF, 0x9F, 0x11, 0x51, 0x90, 0xE8, 0xD6, 0x22}};
inline constexpr IID IID_ICarrowTraverse = {0x9087D5B7, 0x130F, 0x4C79, {0xB0, 0x0B, 0xBF, 0x8D, 0xD9, 0xA9, 0x6B, 0xE4}};
inline constexpr IID IID_ICarrowContext = {0x68F657FB, 0x1552, 0x4AFA, {0xB2, 0xAC, 0xDE, 0xDB, 0x2B, 0xF5, 0xEF, 0xF8}};
inline constexpr IID IID_ICarrowLocalContext = {0x3FB7B756, 0x2460, 0x4CCE, {0xA1, 0xD4, 0x11, 0xD5, 0xBC, 0x4A, 0x8D, 0xCF}};
inline constexpr IID IID_ICarrowResBuffer = {0x516D3EF4, 0xE39F, 0x4B57, {0x89, 0x8C, 0x46, 0xEF, 0xCF, 0xF2, 0x6E, 0xF2}};
inline constexpr IID IID_ICarrowDrawable = {0xE97AC279, 0xDBFC, 0x44C8, {0xA7, 0xC2, 0xB4, 0x0C, 0xB2, 0x1B, 0xE5, 0x09}};
inline constexpr IID IID_ICarrowObject = {0x0F192654, 0x8AF4, 0x4387, {0x9F, 0x62, 0x19, 0x47, 0x3D, 0xA9, 0xE8, 0xB8}};
inline constexpr IID IID_ICarrowSymbolTableRecord = {0xD795FA1B, 0x4B5C, 0x44BD, {0x91, 0x34, 0x57, 0xE5, 0xE5, 0xD0, 0xA1, 0xD5}};
inline constexpr IID IID_ICarrowLayerTableRecord = {0x36674312, 0x3582, 0x4D7D, {0x81, 0x8F, 0xEF, 0x7A, 0xA1, 0x5A, 0x64, 0x22}};
inline constexpr IID IID_ICarrowEntity = {0xDC805791, 0xDBB7, 0x424C, {0x9A, 0x22, 0xEF, 0x9E, 0xE0, 0x7A, 0xCF, 0xE7}};
inline constexpr IID IID_ICarrowBlockReference = {0xD20A5A9F, 0xA954, 0x465F, {0xBB, 0x87, 0xAC, 0x01, 0xD9, 0x3D, 0x75, 0x3A}};
inline constexpr IID IID_ICarrowCurve = {0x7BCE41E8, 0x961B, 0x4979, {0x88, 0x70, 0x7D, 0x92, 0x54, 0x38, 0x64, 0xF7}};
inline constexpr IID IID_ICarrowProxyEntity = {0xBCFAD4FE, 0x0BBB, 0x47B1, {0x9A, 0x6D, 0x66, 0x52, 0xC1, 0x81, 0x3A, 0x26}};
inline constexpr IID IID_ICarrowPoint = {0x298051D2, 0x5A9D, 0x4C79, {0xB3, 0xA4, 0x0F, 0xAA, 0x43, 0x89, 0x58, 0x0E}};
inline constexpr IID IID_ICarrowRasterImage = {0xFFA0843D, 0x83F7, 0x4FC9, {0xB9, 0xCD, 0x5C, 0x34, 0x42, 0xD9, 0x08, 0xDC}};
inline constexpr IID IID_ICarrowMaterial = {0x1C9E0B1B, 0x0688, 0x4D91, {0xA9, 0xFE, 0x1F, 0x54, 0x5B, 0xA6, 0xD9, 0x24}};
inline constexpr IID IID_ICarrowBlockTableRecord = {0x8CA2078A, 0xE679, 0x4FD9, {0xB4, 0xF5, 0x8C, 0x10, 0x50, 0x49, 0x30, 0xFD}};
inline constexpr IID IID_ICarrowUCSTableRecord = {0x6143362C, 0xA15C, 0x4F40, {0x84, 0x1C, 0x9A, 0x41, 0x4F, 0x20, 0xB3, 0xD1}};
inline constexpr IID IID_ICarrowViewTableRecord = {0xD5BEDDAB, 0x901E, 0x4783, {0xB2, 0x30, 0x91, 0xCA, 0x95, 0x86, 0xF3, 0xE1}};
inline constexpr IID IID_ICarrowTransfer = {0x39263F09, 0x9316, 0x42B0, {0x87, 0xAA, 0xC5, 0x26, 0x75, 0xD7, 0x4C, 0xD9}};

// Records and the enumeration -----------------------------------------------

// The type library's time record is the platform's SYSTEMTIME, field for field.
using _SYSTEMTIME = SYSTEMTIME;
// SYSTEMTIME is eight 16-bit words, 8 * 2 = 16 bytes. GetCreateTime and GetUpdateTime let the
// other side fill a record the caller owns, so a larger layout over there would write past its
// end.
static_assert(sizeof(_SYSTEMTIME) == 16);

// Passed by address in ICarrowTransfer::SubEntitySetMapper, so both sides read the same bytes and
// the field order and widths are fixed.
struct _CarrowMapper
{
    int mProjection;     // 1 planar .. 4 sphere
    int mTiling;         // one tiling for both directions
    int mAutoTransform;  // 0 inherit, 1 none, 2 object, 4 model
    // The three ints above end at offset 12. Spelling out the next four bytes puts the matrix at
    // 16 even under an ABI that aligns double to 4, instead of leaving the gap to the compiler.
    std::uint32_t mPadding;
    // Row-major: element [r][c] lies at offset 16 + 8 * (4 * r + c), so [1][2] is at 16 + 8 * 6 =
    // 64.
    double mTransform[4][4];
};
// Four 4-byte fields and sixteen doubles: 16 + 128 = 144.
static_assert(sizeof(_CarrowMapper) == 144);
static_assert(offsetof(_CarrowMapper, mTransform) == 16);

struct _CarrowPreset
{
    // ULONG has to be 32 bits wide here; the assertion below stops a build in which it were a
    // 64-bit unsigned long.
    ULONG mFlags;
};
static_assert(sizeof(_CarrowPreset) == 4);

// A named value of a client database (ICarrowDatabase2).
inline constexpr ULONG kCarrowVariablePoint = 3;
// The tag names the one union member that holds data: 3 goes with point, 4 with string and 5 with
// shortValue.
inline constexpr ULONG kCarrowVariableString = 4;
inline constexpr ULONG kCarrowVariableShort = 5;

// A tagged union that crosses the interface by address. The language does not tie type to value,
// so whoever fills the record sets both and whoever reads it looks at type first.
struct _CarrowVariable
{
    ULONG type;
    // Brings the union to offset 8 whatever alignment the ABI gives double, as mPadding does in
    // _CarrowMapper.
    std::uint32_t padding;
    // All members start at the same address, and point, with 24 bytes, sets the size. Writing
    // shortValue changes two of those bytes and leaves the other 22 as they were, so a reader
    // using the wrong member gets leftovers.
    union {
        double point[3];
        // A plain union frees nothing. The owner of the record releases this string itself, and
        // only while type is kCarrowVariableString; under the point tag the same bytes are part of
        // a coordinate and no pointer at all.
        BSTR string;
        SHORT shortValue;
    } value;
};
// 8 bytes of tag and padding plus 24 for the point make 32.
static_assert(sizeof(_CarrowVariable) == 32);
static_assert(offsetof(_CarrowVariable, value) == 8);

// The fixed underlying type keeps the AttachFile argument four bytes wide. It also means that any
// int is a valid value of the enum, so 9 can arrive without matching an enumerator and a switch
// needs a default. The numbers are not in order of length: miles (2) come before meters (3), so
// they cannot be compared for size.
enum _DwgUnits : int {
    DWG_UNITS_INCHES = 0,
    DWG_UNITS_FEET = 1,
    DWG_UNITS_MILES = 2,
    DWG_UNITS_METERS = 3,
    DWG_UNITS_MILLIMETERS = 4,
    DWG_UNITS_CENTIMETERS = 5,
    DWG_UNITS_KILOMETERS = 6,
};

// The methods below mention these types before they are defined, which works because they use them
// only through pointers. Converting such a pointer to IUnknown* or calling through it needs the
// full definition further down.
struct ICarrowClient;
struct ICarrowDatabase;
struct ICarrowTraverse;
struct ICarrowContext;
struct ICarrowLocalContext;
struct ICarrowResBuffer;
struct ICarrowDrawable;
struct ICarrowLayerTableRecord;
struct ICarrowBlockTableRecord;
struct ICarrowTransfer;

// Served by the program -------------------------------------------------------

// Dispatch ids of ICarrowDocument's methods.
inline constexpr DISPID DISPID_CarrowSetClient = 1;
// The ids run in step with the vtable: slot = id + 6, so AttachFile is id 4 and slot 10.
// Late-bound callers use the id and early-bound callers the slot, and both have to reach the same
// method.
inline constexpr DISPID DISPID_CarrowIsFileAttached = 2;
inline constexpr DISPID DISPID_CarrowGetCarrows = 3;
inline constexpr DISPID DISPID_CarrowAttachFile = 4;
inline constexpr DISPID DISPID_CarrowDetachFile = 5;
inline constexpr DISPID DISPID_CarrowGetPreset = 6;
inline constexpr DISPID DISPID_CarrowSetPreset = 7;
inline constexpr DISPID DISPID_CarrowUpdateLinks = 8;

// Dual: slots 3 to 6 are IDispatch's.
struct ICarrowDocument : IDispatch
{
    // By COM convention the pointer is only lent for the call; an implementation that keeps it
    // takes its own reference.
    virtual HRESULT SetClient(ICarrowClient* client) = 0;                                  // 7
    // The answer is the HRESULT itself. Testing it with SUCCEEDED would turn a no (S_FALSE) into a
    // yes; CarrowYes makes the right test.
    virtual HRESULT IsFileAttached(BSTR pathname) = 0;                                     // 8
    // On success the array handed out belongs to the caller, who destroys it.
    virtual HRESULT GetCarrows(BSTR pathname, SAFEARRAY** links) = 0;                      // 9
    // The exclusion list comes with two lengths, nExcludeLayers and the bounds stored in the
    // SAFEARRAY itself, and the signature does not make them agree. The value written to link has
    // the same type that DetachFile takes back.
    virtual HRESULT AttachFile(BSTR pathname, BSTR presetName, _DwgUnits fileUnits, UINT nExcludeLayers,
                               SAFEARRAY* layers, ULONG* link) = 0;                        // 10
    virtual HRESULT DetachFile(ULONG link) = 0;                                            // 11
    virtual HRESULT GetPreset(BSTR presetName, _CarrowPreset* preset) = 0;                 // 12
    virtual HRESULT SetPreset(BSTR presetName, _CarrowPreset* preset) = 0;                 // 13
    // Unlike the layer count of AttachFile, nLinks is signed, so the signature lets a negative
    // count through. The array again has bounds of its own beside it.
    virtual HRESULT UpdateLinks(LONG nLinks, SAFEARRAY* links, ULONG flags) = 0;           // 14

protected:
    // Protected and not virtual on purpose of the layout: a virtual destructor would add entries
    // to the vtable and move the slots declared after it. Being protected, it makes delete through
    // an interface pointer a compile error, which leaves Release as the way to let go of an
    // object. The other interfaces follow the same pattern.
    ~ICarrowDocument() = default;
};

// Called once per item of a table or block walk.
struct ICarrowTraverse : IUnknown
{
    virtual HRESULT ProcessError(UINT errorCode) = 0;                                      // 3
    // classIds: the interfaces obj answers, most derived first.
    virtual HRESULT ProcessObject(IUnknown* obj, int nbIds, const GUID* classIds) = 0;     // 4

protected:
    ~ICarrowTraverse() = default;
};

// The drawing state the client reports while it draws.
struct ICarrowLocalContext : IUnknown
{
    // Array parameters decay to pointers, so the compiler does not check that four rows are there.
    // The callee may read 4 * 4 * 8 = 128 bytes from each address.
    virtual HRESULT SetTransform(const double mat[4][4], const double blockMat[4][4]) = 0; // 3
    virtual HRESULT InvalidateTransform() = 0;                                             // 4
    virtual HRESULT SetThickness(double t) = 0;                                            // 5
    virtual HRESULT SetColorIndex(USHORT c) = 0;                                           // 6

protected:
    ~ICarrowLocalContext() = default;
};

// The geometry sink as the client sees it during WorldDraw. Every parameter
// is "in" except those of GetColorIndex and GetDeviation.
struct ICarrowTransfer : IUnknown
{
    // Since the parameter is really a pointer, null can be passed, and an implementation has to
    // test for it before reading tm[0][0].
    virtual HRESULT SetModelToWorldTransform(const double tm[4][4]) = 0;                   // 3, null allowed
    virtual HRESULT DrawCircle(const double center[3], double radius, const double normal[3]) = 0; // 4
    virtual HRESULT DrawCircle3p(const double point1[3], const double point2[3], const double point3[3]) = 0; // 5
    virtual HRESULT DrawCircularArc(const double center[3], double radius, const double normal[3],
                                    const double startVector[3], double sweepAngle, UCHAR arcType) = 0; // 6
    virtual HRESULT DrawCircularArc3p(const double start[3], const double point2[3], const double end[3],
                                      UCHAR arcType) = 0;                                  // 7
    // numPoints is the only bound on the list. Points are packed 24 bytes apart, so vertexList[2]
    // starts 48 bytes in.
    virtual HRESULT DrawPolyline(UINT numPoints, const double (*vertexList)[3], const double pNormal[3]) = 0; // 8
    virtual HRESULT DrawPolygon(UINT numPoints, const double (*vertexList)[3]) = 0;        // 9
    // No lengths are sent for the flag and normal arrays; both sides have to derive the same ones
    // from rows and columns. A product of the two taken in 32 bits can wrap: 65536 * 65536 gives
    // 0, so it needs a wider type before it is used as a size.
    virtual HRESULT DrawMesh(UINT rows, UINT columns, const double (*vertexList)[3], const UCHAR* edgeVisFlags,
                             const double (*faceNormals)[3], const UCHAR* faceVisFlags) = 0; // 10
    // faceListSize bounds faceList, but no count of faces or edges is sent. How far the flag and
    // normal arrays run therefore has to be worked out from the face list itself.
    virtual HRESULT DrawShell(UINT numVertex, const double (*vertexList)[3], UINT faceListSize,
                              const LONG* faceList, const UCHAR* edgeVisFlags, const double (*faceNormals)[3],
                              const UCHAR* faceVisFlags) = 0;                              // 11
    // Shell records the client left in its shared memory.
    virtual HRESULT DrawShellMapped(ULONG size, ULONG finalMapper, ULONG_PTR finalMaterial, UINT finalColor) = 0; // 12
    virtual HRESULT DrawPline(UINT numVertex, const double (*vertexList)[3], const double normal[3], UCHAR isClosed,
                              double thickness, UINT fromIndex, UINT numSegs) = 0;         // 13
    // numVerts is the one count for all five arrays, so index i has to mean the same vertex in
    // each of them.
    virtual HRESULT DrawPline2d(UINT numVerts, const double (*vertexList)[3], const double* bulge,
                                const double* startWidth, const double* endWidth, const UCHAR* vertTypes,
                                const double normal[3], double elevation, double thickness, UCHAR pType,
                                UCHAR isClosed) = 0;                                       // 14
    // Lets a drawable hand over another one while it is being drawn. The count and id list have
    // the shape that CCarrowDocument::CreateWrapper takes, with which a receiver can choose a
    // wrapper for the object.
    virtual HRESULT Draw(ICarrowDrawable* drawable, int nbIds, const GUID* classIds, UINT nSAType) = 0; // 15
    virtual HRESULT GetColorIndex(USHORT* colorIndex) = 0;                                 // 16
    virtual HRESULT GetDeviation(double* deviation) = 0;                                   // 17
    // The SubEntity setters carry no geometry and name no primitive, so only their order among the
    // Draw calls ties a setting to a shape. Reordering or batching calls would lose that link.
    virtual HRESULT SubEntitySetColor(USHORT color) = 0;                                   // 18
    // Ids are pointer-sized: 8 bytes in a 64-bit process, 4 in a 32-bit one. They are distinct
    // from the 64-bit handles that ICarrowClient::GetHandle answers for them.
    virtual HRESULT SubEntitySetLayer(ULONG_PTR layerId) = 0;                              // 19
    virtual HRESULT SubEntitySetThickness(double dThickness) = 0;                          // 20
    virtual HRESULT SubEntitySetMaterial(ULONG_PTR materialId_in) = 0;                     // 21
    virtual HRESULT SubEntitySetMapper(const _CarrowMapper* mapper) = 0;                   // 22, null allowed
    virtual HRESULT SubEntitySetStyleName(BSTR name, UCHAR displayPropsOverride) = 0;      // 23
    virtual HRESULT SubEntitySetComponentName(BSTR name, UCHAR mtlOverride) = 0;           // 24
    virtual HRESULT SubEntitySetComponentSubtype(int subtype) = 0;                         // 25

protected:
    ~ICarrowTransfer() = default;
};

// Served by the client --------------------------------------------------------

struct ICarrowClient : IUnknown
{
    virtual HRESULT SetWorkingDatabase(ICarrowDatabase* db) = 0;                           // 3, null allowed
    // Failure has two channels: the HRESULT for the call and es for a separate status code, so
    // both need a look before db is used. The database arrives with a reference the receiver
    // releases, and it is typed as the base interface, so GetVariable and SetVariable are reached
    // through QueryInterface. The yes-or-no inputs are full UINTs.
    virtual HRESULT ReadDwgFile(BSTR filename, UINT shmode, UINT bAllowCPConversion, UINT isDXF,
                                ICarrowDatabase** db, UINT* es) = 0;                       // 4
    // The handle is signed here, while DrawingHost::handle answers an unsigned 64-bit value.
    // Converting keeps the bits: a handle with all bits set arrives as -1 and becomes
    // 0xFFFFFFFFFFFFFFFF again.
    virtual HRESULT GetHandle(ULONG_PTR objID, LONGLONG* objHandle) = 0;                   // 5
    virtual HRESULT GetLayerTableRecord(ULONG_PTR lyrID, ICarrowLayerTableRecord** ltr, UINT* es) = 0; // 6
    // Takes no database; ICarrowContext::Init supplies one to the context in a separate call.
    virtual HRESULT NewDwgContext(ICarrowContext** ctx) = 0;                               // 7
    // The receiver frees the value. AskSharedMemoryName is stricter here than CarrowGot: it passes
    // the value on for S_OK only, not for S_FALSE.
    virtual HRESULT GetEnv(BSTR envName, BSTR* value) = 0;                                 // 8

protected:
    ~ICarrowClient() = default;
};

struct ICarrowDatabase : IUnknown
{
    // The type is a plain UINT and not _DwgUnits, so the two numberings cannot be assumed to
    // match.
    virtual HRESULT GetInsunits(UINT* units) = 0;                                          // 3
    virtual HRESULT GetLayerZero(ULONG_PTR* objID) = 0;                                    // 4
    virtual HRESULT GetCoordSys(BSTR* name) = 0;                                           // 5
    virtual HRESULT SaveFile() = 0;                                                        // 6
    virtual HRESULT SaveFileAs(BSTR name) = 0;                                             // 7
    virtual HRESULT GetCreateTime(_SYSTEMTIME* time) = 0;                                  // 8
    virtual HRESULT GetUpdateTime(_SYSTEMTIME* time) = 0;                                  // 9
    virtual HRESULT HasNamedObject(BSTR name) = 0;                                         // 10
    // Results come through the callback, one ProcessObject call per item. The objects passed there
    // are lent, so a traverse that keeps one beyond its call adds a reference.
    virtual HRESULT TraverseBlockTableRecord(BSTR name, ICarrowTraverse* traverse) = 0;    // 11
    // Count and walk are separate calls with nothing binding them together, so the count should
    // not serve as a hard limit for what the walk delivers.
    virtual HRESULT GetLayerTableCount(UINT* count) = 0;                                   // 12
    virtual HRESULT TraverseLayerTable(ICarrowTraverse* traverse) = 0;                     // 13
    virtual HRESULT GetUCSTableCount(UINT* count) = 0;                                     // 14
    virtual HRESULT TraverseUCSTable(ICarrowTraverse* traverse) = 0;                       // 15
    virtual HRESULT GetViewTableCount(UINT* count) = 0;                                    // 16
    virtual HRESULT TraverseViewTable(ICarrowTraverse* traverse) = 0;                      // 17
    virtual HRESULT GetMaterialTableCount(UINT* count) = 0;                                // 18
    virtual HRESULT TraverseMaterialTable(ICarrowTraverse* traverse) = 0;                  // 19

protected:
    ~ICarrowDatabase() = default;
};

// The program works only with client databases that answer this one.
struct ICarrowDatabase2 : ICarrowDatabase
{
    virtual HRESULT GetVariable(BSTR name, _CarrowVariable* value) = 0;                    // 20
    // A string the callee leaves in value is freed by the caller.
    virtual HRESULT SetVariable(BSTR name, _CarrowVariable* value) = 0;                    // 21

protected:
    ~ICarrowDatabase2() = default;
};

struct ICarrowContext : IUnknown
{
    virtual HRESULT Init(ICarrowDatabase* pDb) = 0;                                        // 3
    // Pushes and pops have to balance. PopDatabase undoes this call, while PopBlockReference has
    // its partner on another interface, ICarrowBlockReference::PushIntoContext. An early return
    // between the two would leave the context one level too deep.
    virtual HRESULT PushDatabase(ICarrowDatabase* pDb) = 0;                                // 4
    virtual HRESULT PopDatabase() = 0;                                                     // 5
    virtual HRESULT PopBlockReference() = 0;                                               // 6
    virtual HRESULT SetLocalContext(ICarrowLocalContext* pLocal) = 0;                      // 7

protected:
    ~ICarrowContext() = default;
};

// A cursor over a chain of extended-data values.
struct ICarrowResBuffer : IUnknown
{
    // start and Next both report the type of the value they land on, and that type decides which
    // getter fits. IsDone ends the loop with S_OK, so a failure there reads as not done under
    // CarrowYes and needs its own check to avoid looping on.
    virtual HRESULT start(SHORT* type) = 0;                                                // 3
    virtual HRESULT Next(SHORT* type) = 0;                                                 // 4
    virtual HRESULT IsDone() = 0;                                                          // 5
    virtual HRESULT GetPoint(double mResVal[3]) = 0;                                       // 6
    virtual HRESULT GetString(BSTR* str) = 0;                                              // 7
    virtual HRESULT GetReal(double* real) = 0;                                             // 8

protected:
    ~ICarrowResBuffer() = default;
};

// The drawable family: each interface appends to the one it derives from.

struct ICarrowDrawable : IUnknown
{
    virtual HRESULT GetZolxClassName(BSTR* className) = 0;                                 // 3
    virtual HRESULT IsKindOf(BSTR className) = 0;                                          // 4
    // The client's code runs inside this call and calls back into the program's transfer object
    // before it returns, so the program has to be ready for re-entry. The second parameter shares
    // the method's name but is the geometry sink.
    virtual HRESULT WorldDraw(ICarrowContext* context, ICarrowTransfer* WorldDraw) = 0;    // 5

protected:
    ~ICarrowDrawable() = default;
};

// Slots add up along the inheritance chain: IUnknown takes 0 to 2 and ICarrowDrawable 3 to 5, so
// the first method here is 6. One method added to a base would move the slots of every interface
// derived from it.
struct ICarrowObject : ICarrowDrawable
{
    virtual HRESULT AssertReadEnabled() = 0;                                               // 6
    // Hands out a cursor rather than the values; the receiver releases it after reading.
    virtual HRESULT GetXData(BSTR regappname, ICarrowResBuffer** resbuf) = 0;              // 7
    virtual HRESULT GetExtensionDictionary(ULONG_PTR* dictID) = 0;                         // 8
    virtual HRESULT GetKvDbHandle(LONGLONG* objHandle) = 0;                                // 9
    virtual HRESULT GetKvDbOwnerHandle(LONGLONG* objHandle) = 0;                           // 10
    virtual HRESULT IsAProxy() = 0;                                                        // 11
    virtual HRESULT GetOriginalClassName(BSTR* name) = 0;                                  // 12

protected:
    ~ICarrowObject() = default;
};

struct ICarrowSymbolTableRecord : ICarrowObject
{
    virtual HRESULT IsDependent() = 0;                                                     // 13
    virtual HRESULT GetName(BSTR* name, UINT* es) = 0;                                     // 14

protected:
    ~ICarrowSymbolTableRecord() = default;
};

struct ICarrowLayerTableRecord : ICarrowSymbolTableRecord
{
    virtual HRESULT GetLineWeight(UINT* weight) = 0;                                       // 15
    virtual HRESULT IsOff() = 0;                                                           // 16
    virtual HRESULT IsFrozen() = 0;                                                        // 17
    virtual HRESULT IsLocked() = 0;                                                        // 18
    // The same name sits in slot 16 of ICarrowEntity. Equal names do not make the interfaces
    // interchangeable.
    virtual HRESULT GetColorIndex(USHORT* idx) = 0;                                        // 19

protected:
    ~ICarrowLayerTableRecord() = default;
};

// Entities and symbol table records both extend ICarrowObject from slot 13, where one has
// GetVisibility and the other IsDependent. A pointer cast to the wrong branch would call the wrong
// method without any error, so the branch is chosen by id.
struct ICarrowEntity : ICarrowObject
{
    // Zero means visible, so the value must not be read as a boolean "is visible". The HRESULT
    // only tells whether the value was obtained.
    virtual HRESULT GetVisibility(int* visibility) = 0;                                    // 13, 0 visible
    virtual HRESULT GetLayerName(BSTR* name) = 0;                                          // 14
    virtual HRESULT GetLayerId(ULONG_PTR* id) = 0;                                         // 15
    virtual HRESULT GetColorIndex(USHORT* colorIndex) = 0;                                 // 16
    virtual HRESULT GetEcs(double ecs[4][4]) = 0;                                          // 17
    virtual HRESULT GetThicknessAndNormal(double* thickness, double normal[3]) = 0;        // 18
    virtual HRESULT GetLayerTableRecord(ICarrowLayerTableRecord** ltr, UINT* es) = 0;      // 19
    // The context parameter lets the answer depend on the block references pushed into it, which
    // GetLayerName has no way to see. It has to be asked while the matching pushes are still in
    // place.
    virtual HRESULT GetEffectiveLayerName(ICarrowContext* context, BSTR* name) = 0;        // 20
    virtual HRESULT GetEffectiveColorIndex(ICarrowContext* context, USHORT* colorIndex) = 0; // 21

protected:
    ~ICarrowEntity() = default;
};

struct ICarrowBlockReference : ICarrowEntity
{
    virtual HRESULT GetPosition(double position[3]) = 0;                                   // 22
    virtual HRESULT GetNormal(double normal[3]) = 0;                                       // 23
    virtual HRESULT GetBlockTransform(double transform[4][4]) = 0;                         // 24
    // Each successful push needs one ICarrowContext::PopBlockReference on the same context.
    virtual HRESULT PushIntoContext(ICarrowContext* context) = 0;                          // 25
    virtual HRESULT GetBlockTableRecord(ICarrowBlockTableRecord** btr, UINT* es) = 0;      // 26

protected:
    ~ICarrowBlockReference() = default;
};

struct ICarrowCurve : ICarrowEntity
{
    // Slot 22 is also the first free slot of the other entity kinds, so it means something
    // different in each of them.
    virtual HRESULT IsClosed() = 0;                                                        // 22

protected:
    ~ICarrowCurve() = default;
};

struct ICarrowProxyEntity : ICarrowEntity
{
    // 0 none, 1 bounding box, 2 full graphics.
    virtual HRESULT GetGraphicsMetafileType(int* type) = 0;                                // 22
    virtual HRESULT GetExtents(double min[3], double max[3], UINT* es) = 0;                // 23

protected:
    ~ICarrowProxyEntity() = default;
};

struct ICarrowPoint : ICarrowEntity
{
    // Slots 22 and 23 look the same as those of ICarrowBlockReference, but the ids differ and slot
    // 24 exists only there.
    virtual HRESULT GetPosition(double position[3]) = 0;                                   // 22
    virtual HRESULT GetNormal(double normal[3]) = 0;                                       // 23

protected:
    ~ICarrowPoint() = default;
};

// Nothing in the program asks a raster image for its data; the wrapper only
// passes these four on, so only their shapes are fixed: the first takes the
// drawing classes' raster-image arguments by address, the middle two are
// yes-or-no questions, the last hands out a string.
struct ICarrowRasterImage : ICarrowEntity
{
    virtual HRESULT GetImageData(void* arguments) = 0;                                     // 22
    virtual HRESULT IsImageShown() = 0;                                                    // 23
    virtual HRESULT IsImageClipped() = 0;                                                  // 24
    virtual HRESULT GetImageName(BSTR* name) = 0;                                          // 25

protected:
    ~ICarrowRasterImage() = default;
};

// Methods 16 to 25 answer for the channel of the last SelectChannel.
struct ICarrowMaterial : ICarrowObject
{
    // Unlike ICarrowSymbolTableRecord::GetName there is no es here, so the HRESULT is the only
    // sign of failure.
    virtual HRESULT GetName(BSTR* name) = 0;                                               // 13
    virtual HRESULT GetMaterialValue(UINT* value) = 0;                                     // 14
    // The selection is state kept by the material object. Two readers of one object that
    // interleave their calls get each other's channel, so select and read one channel completely
    // before moving to the next.
    virtual HRESULT SelectChannel(int channel, double* value) = 0;                         // 15
    virtual HRESULT GetColorMethod(int* method) = 0;                                       // 16
    virtual HRESULT GetColor(UINT* color) = 0;                                             // 17
    virtual HRESULT GetColorFactor(double* factor) = 0;                                    // 18
    virtual HRESULT GetMapSource(int* source) = 0;                                         // 19
    virtual HRESULT GetTextureFileName(BSTR* name) = 0;                                    // 20
    // Holds its slot; the program never calls it.
    virtual HRESULT Unused21() = 0;                                                        // 21
    // This and the next three getters supply, in order, the projection, tiling, auto-transform and
    // matrix that _CarrowMapper has fields for.
    virtual HRESULT GetProjection(int* projection) = 0;                                    // 22
    virtual HRESULT GetTiling(int* tiling) = 0;                                            // 23
    virtual HRESULT GetAutoTransform(int* autoTransform) = 0;                              // 24
    virtual HRESULT GetTransform(double transform[4][4]) = 0;                              // 25
    // Addressed by key, so it does not depend on the selected channel.
    virtual HRESULT GetExtensionXRecord(BSTR key, ICarrowResBuffer** resbuf) = 0;          // 26

protected:
    ~ICarrowMaterial() = default;
};

struct ICarrowBlockTableRecord : ICarrowSymbolTableRecord
{
    virtual HRESULT IsLayout() = 0;                                                        // 15
    virtual HRESULT IsFromExternalReference() = 0;                                         // 16
    virtual HRESULT IsFromOverlayReference() = 0;                                          // 17
    virtual HRESULT GetXrefStatus(int* status) = 0;                                        // 18
    virtual HRESULT GetPathName(BSTR* path, UINT* es) = 0;                                 // 19

protected:
    ~ICarrowBlockTableRecord() = default;
};

struct ICarrowUCSTableRecord : ICarrowSymbolTableRecord
{
    // Only the origin and two axes are sent. In a right-handed system the third is X cross Y:
    // (1,0,0) and (0,1,0) give (0,0,1).
    virtual HRESULT GetOrigin(double point[3]) = 0;                                        // 15
    virtual HRESULT GetXAxis(double point[3]) = 0;                                         // 16
    virtual HRESULT GetYAxis(double point[3]) = 0;                                         // 17

protected:
    ~ICarrowUCSTableRecord() = default;
};

struct ICarrowViewTableRecord : ICarrowSymbolTableRecord
{
    virtual HRESULT GetViewDirection(double direction[3]) = 0;                             // 15
    virtual HRESULT IsPerspectiveEnabled() = 0;                                            // 16
    virtual HRESULT GetTarget(double target[3]) = 0;                                       // 17
    virtual HRESULT GetLensLength(double* length) = 0;                                     // 18
    // Two doubles, not three as in the point getters around it: the caller need provide only 16
    // bytes, and writing a third coordinate would run past them.
    virtual HRESULT GetCenterPoint(double center[2]) = 0;                                  // 19
    virtual HRESULT GetHeight(double* height) = 0;                                         // 20
    virtual HRESULT GetWidth(double* width) = 0;                                           // 21
    virtual HRESULT GetViewTwist(double* twist) = 0;                                       // 22
    // Whether a clip plane is on and where it lies are separate questions. A distance alone does
    // not tell that clipping is in effect, so ask this before using GetFrontClipDistance, and
    // likewise for the back plane.
    virtual HRESULT IsFrontClipEnabled() = 0;                                              // 23
    virtual HRESULT IsBackClipEnabled() = 0;                                               // 24
    virtual HRESULT GetFrontClipDistance(double* distance) = 0;                            // 25
    virtual HRESULT GetBackClipDistance(double* distance) = 0;                             // 26
    virtual HRESULT IsPaperspaceView() = 0;                                                // 27

protected:
    ~ICarrowViewTableRecord() = default;
};

// Result conventions both sides rely on.

// Yes only for S_OK: S_FALSE and every failure are no.
inline bool CarrowYes(HRESULT hr) { return hr == S_OK; }
// A getter's out value counts for any success code (S_FALSE included).
inline bool CarrowGot(HRESULT hr) { return SUCCEEDED(hr); }
// What the program answers for a callback or sink that answered `ok`.
inline HRESULT CarrowAnswer(bool ok) { return ok ? S_OK : S_FALSE; }
