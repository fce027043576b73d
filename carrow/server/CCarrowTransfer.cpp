#include "server/CCarrowTransfer.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingTransfer.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "server/CarrowDocument.h"
#include "plugin/PluginEntry.h"
#include "server/MappedShells.h"

#include <memory>
#include <string>

namespace {

// The client's double[3] arrays are read as the sink's point and vector
// types, which have exactly that layout.
static_assert(sizeof(KvGePoint3d) == 3 * sizeof(double) && sizeof(KvGeVector3d) == 3 * sizeof(double));

const KvGePoint3d* Points(const double* p)
{
    return reinterpret_cast<const KvGePoint3d*>(p);
}
const KvGePoint3d* Points(const double (*p)[3])
{
    return reinterpret_cast<const KvGePoint3d*>(p);
}
const KvGeVector3d* Vectors(const double* p)
{
    return reinterpret_cast<const KvGeVector3d*>(p);
}
const KvGeVector3d* Vectors(const double (*p)[3])
{
    return reinterpret_cast<const KvGeVector3d*>(p);
}

HRESULT Answer(bool sinkSaid)
{
    return sinkSaid ? S_OK : S_FALSE;
}

// No exception of the sink crosses back into the client.
template <class F>
HRESULT Guarded(F f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

const KvGeVector3d kPlusZ(0.0, 0.0, 1.0);

} // namespace

CCarrowTransfer::CCarrowTransfer(DrawingTransfer* sink, CCarrowDocument* document)
    : ComObjectBase(&CarrowComModule()), m_sink(sink), m_document(document)
{
    if (m_document)
        m_document->AddRef();
}

CCarrowTransfer::~CCarrowTransfer()
{
    if (m_document)
        m_document->Release();
}

HRESULT CCarrowTransfer::InternalQueryInterface(REFIID iid, void** out)
{
    return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowTransfer, static_cast<ICarrowTransfer*>(this)}});
}

HRESULT CCarrowTransfer::SetModelToWorldTransform(const double tm[4][4])
{
    return Guarded([&] {
        // double[4][4] row by row is the matrix's own layout.
        static_assert(sizeof(KvGeMatrix3d) == 16 * sizeof(double));
        m_sink->SetModelToWorldTransform(reinterpret_cast<const KvGeMatrix3d*>(tm));
        return S_OK;
    });
}

HRESULT CCarrowTransfer::DrawCircle(const double center[3], double radius, const double normal[3])
{
    if (center == nullptr || normal == nullptr)
        return E_POINTER;
    return Guarded([&] { return Answer(m_sink->DrawCircle(*Points(center), radius, *Vectors(normal))); });
}

HRESULT CCarrowTransfer::DrawCircle3p(const double point1[3], const double point2[3], const double point3[3])
{
    if (point1 == nullptr || point2 == nullptr || point3 == nullptr)
        return E_POINTER;
    return Guarded([&] { return Answer(m_sink->DrawCircle3p(*Points(point1), *Points(point2), *Points(point3))); });
}

HRESULT CCarrowTransfer::DrawCircularArc(const double center[3], double radius, const double normal[3],
                                         const double startVector[3], double sweepAngle, UCHAR arcType)
{
    if (center == nullptr || normal == nullptr || startVector == nullptr)
        return E_POINTER;
    return Guarded([&] {
        return Answer(m_sink->DrawCircularArc(*Points(center), radius, *Vectors(normal), *Vectors(startVector),
                                              sweepAngle, arcType));
    });
}

HRESULT CCarrowTransfer::DrawCircularArc3p(const double start[3], const double point2[3], const double end[3],
                                           UCHAR arcType)
{
    if (start == nullptr || point2 == nullptr || end == nullptr)
        return E_POINTER;
    return Guarded(
        [&] { return Answer(m_sink->DrawCircularArc3p(*Points(start), *Points(point2), *Points(end), arcType)); });
}

HRESULT CCarrowTransfer::DrawPolyline(UINT numPoints, const double (*vertexList)[3], const double pNormal[3])
{
    if (numPoints != 0 && vertexList == nullptr)
        return E_POINTER;
    return Guarded([&] {
        // The sink always gets a normal: +Z when the client gave none.
        const KvGeVector3d& normal = pNormal ? *Vectors(pNormal) : kPlusZ;
        return Answer(m_sink->DrawPolyline(numPoints, Points(vertexList), normal));
    });
}

HRESULT CCarrowTransfer::DrawPolygon(UINT numPoints, const double (*vertexList)[3])
{
    if (numPoints != 0 && vertexList == nullptr)
        return E_POINTER;
    return Guarded([&] { return Answer(m_sink->DrawPolygon(numPoints, Points(vertexList))); });
}

HRESULT CCarrowTransfer::DrawMesh(UINT rows, UINT columns, const double (*vertexList)[3], const UCHAR* edgeVisFlags,
                                  const double (*faceNormals)[3], const UCHAR* faceVisFlags)
{
    if (rows != 0 && columns != 0 && vertexList == nullptr)
        return E_POINTER;
    return Guarded([&] {
        return Answer(m_sink->DrawMesh(rows, columns, Points(vertexList), edgeVisFlags, Vectors(faceNormals),
                                       faceVisFlags));
    });
}

HRESULT CCarrowTransfer::DrawShell(UINT numVertex, const double (*vertexList)[3], UINT faceListSize,
                                   const LONG* faceList, const UCHAR* edgeVisFlags, const double (*faceNormals)[3],
                                   const UCHAR* faceVisFlags)
{
    if ((numVertex != 0 && vertexList == nullptr) || (faceListSize != 0 && faceList == nullptr))
        return E_POINTER;
    return Guarded([&] {
        static_assert(sizeof(*faceList) == sizeof(std::int32_t));
        return Answer(m_sink->DrawShell(numVertex, Points(vertexList), faceListSize,
                                        reinterpret_cast<const std::int32_t*>(faceList), edgeVisFlags,
                                        Vectors(faceNormals), faceVisFlags));
    });
}

HRESULT CCarrowTransfer::DrawShellMapped(ULONG size, ULONG finalMapper, ULONG_PTR finalMaterial, UINT finalColor)
{
    return Guarded([&] {
        // The client's size is checked against the view's real length.
        const BYTE* view = m_document ? m_document->SharedMemory() : nullptr;
        const std::size_t viewSize = m_document ? m_document->SharedMemorySize() : 0;
        return DrawMappedShells(view, viewSize, static_cast<std::uint32_t>(size),
                                static_cast<std::uint32_t>(finalMapper), static_cast<DrawingObjectId>(finalMaterial),
                                finalColor, *m_sink);
    });
}

HRESULT CCarrowTransfer::DrawPline(UINT numVertex, const double (*vertexList)[3], const double normal[3],
                                   UCHAR isClosed, double thickness, UINT fromIndex, UINT numSegs)
{
    if ((numVertex != 0 && vertexList == nullptr) || normal == nullptr)
        return E_POINTER;
    return Guarded([&] {
        return Answer(m_sink->DrawPline(numVertex, Points(vertexList), *Vectors(normal), isClosed, thickness,
                                        fromIndex, numSegs));
    });
}

HRESULT CCarrowTransfer::DrawPline2d(UINT numVerts, const double (*vertexList)[3], const double* bulge,
                                     const double* startWidth, const double* endWidth, const UCHAR* vertTypes,
                                     const double normal[3], double elevation, double thickness, UCHAR pType,
                                     UCHAR isClosed)
{
    if ((numVerts != 0 && vertexList == nullptr) || normal == nullptr)
        return E_POINTER;
    return Guarded([&] {
        return Answer(m_sink->DrawPline2d(numVerts, Points(vertexList), bulge, startWidth, endWidth, vertTypes,
                                          *Vectors(normal), elevation, thickness, pType, isClosed));
    });
}

HRESULT CCarrowTransfer::Draw(ICarrowDrawable* drawable, int nbIds, const GUID* classIds, UINT nSAType)
{
    return Guarded([&] {
        std::unique_ptr<DrawingDrawable> wrapper(CCarrowDocument::CreateWrapper(drawable, nbIds, classIds));
        if (!wrapper)
            return S_FALSE;
        return Answer(m_sink->Draw(wrapper.get(), nSAType));
    });
}

HRESULT CCarrowTransfer::GetColorIndex(USHORT* colorIndex)
{
    if (colorIndex == nullptr)
        return E_POINTER;
    return Guarded([&] {
        *colorIndex = m_sink->GetColorIndex();
        return S_OK;
    });
}

HRESULT CCarrowTransfer::GetDeviation(double* deviation)
{
    if (deviation == nullptr)
        return E_POINTER;
    return Guarded([&] {
        *deviation = m_sink->GetDeviation();
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetColor(USHORT color)
{
    return Guarded([&] {
        m_sink->SubEntitySetColor(color);
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetLayer(ULONG_PTR layerId)
{
    return Guarded([&] {
        m_sink->SubEntitySetLayer(static_cast<DrawingObjectId>(layerId));
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetThickness(double dThickness)
{
    return Guarded([&] {
        m_sink->SubEntitySetThickness(dThickness);
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetMaterial(ULONG_PTR materialId_in)
{
    return Guarded([&] {
        m_sink->SubEntitySetMaterial(static_cast<DrawingObjectId>(materialId_in));
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetMapper(const _CarrowMapper* mapper)
{
    return Guarded([&] {
        SetSinkMapper(*m_sink, mapper);
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetStyleName(BSTR name, UCHAR displayPropsOverride)
{
    return Guarded([&] {
        // A copy, so the sink never sees the client's memory.
        const std::u16string copy = name ? std::u16string(name, SysStringLen(name)) : std::u16string();
        m_sink->SubEntitySetStyleName(copy.c_str(), displayPropsOverride != 0);
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetComponentName(BSTR name, UCHAR mtlOverride)
{
    return Guarded([&] {
        const std::u16string copy = name ? std::u16string(name, SysStringLen(name)) : std::u16string();
        m_sink->SubEntitySetComponentName(copy.c_str(), mtlOverride != 0);
        return S_OK;
    });
}

HRESULT CCarrowTransfer::SubEntitySetComponentSubtype(int subtype)
{
    return Guarded([&] {
        m_sink->SubEntitySetComponentSubtype(subtype);
        return S_OK;
    });
}
