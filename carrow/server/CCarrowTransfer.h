#pragma once
// What the client draws a remote drawable into during one WorldDraw: every
// ICarrowTransfer method goes on to the same-named operation of the
// program's geometry sink, answering S_OK when the sink said true and
// S_FALSE when it said false (the property setters always S_OK). Bulk shells
// come through DrawShellMapped as records in the document's shared memory
// (see MappedShells.h), which answers the other way round: S_FALSE when the
// sink asked to stop, and S_FALSE too when there is no shared memory, so the
// client falls back to DrawShell.
//
// Made as ComObject<CCarrowTransfer> for one WorldDraw call, holding a lock
// on the module and a reference on the document that was current when it
// was made. The sink is not owned and is valid only during that call: a
// client that keeps the transfer longer must not call it afterwards.

#include "com/ComObject.h"
#include "server/CarrowInterfaces.h"

class CCarrowDocument;
class DrawingTransfer;

class CCarrowTransfer : public ICarrowTransfer, public ComObjectBase {
public:
    // document: the current one (may be null: no shared memory then).
    CCarrowTransfer(DrawingTransfer* sink, CCarrowDocument* document);
    ~CCarrowTransfer();

    HRESULT InternalQueryInterface(REFIID iid, void** out);

    HRESULT SetModelToWorldTransform(const double tm[4][4]) override;
    HRESULT DrawCircle(const double center[3], double radius, const double normal[3]) override;
    HRESULT DrawCircle3p(const double point1[3], const double point2[3], const double point3[3]) override;
    HRESULT DrawCircularArc(const double center[3], double radius, const double normal[3], const double startVector[3],
                            double sweepAngle, UCHAR arcType) override;
    HRESULT DrawCircularArc3p(const double start[3], const double point2[3], const double end[3],
                              UCHAR arcType) override;
    HRESULT DrawPolyline(UINT numPoints, const double (*vertexList)[3], const double pNormal[3]) override;
    HRESULT DrawPolygon(UINT numPoints, const double (*vertexList)[3]) override;
    HRESULT DrawMesh(UINT rows, UINT columns, const double (*vertexList)[3], const UCHAR* edgeVisFlags,
                     const double (*faceNormals)[3], const UCHAR* faceVisFlags) override;
    HRESULT DrawShell(UINT numVertex, const double (*vertexList)[3], UINT faceListSize, const LONG* faceList,
                      const UCHAR* edgeVisFlags, const double (*faceNormals)[3], const UCHAR* faceVisFlags) override;
    HRESULT DrawShellMapped(ULONG size, ULONG finalMapper, ULONG_PTR finalMaterial, UINT finalColor) override;
    HRESULT DrawPline(UINT numVertex, const double (*vertexList)[3], const double normal[3], UCHAR isClosed,
                      double thickness, UINT fromIndex, UINT numSegs) override;
    HRESULT DrawPline2d(UINT numVerts, const double (*vertexList)[3], const double* bulge, const double* startWidth,
                        const double* endWidth, const UCHAR* vertTypes, const double normal[3], double elevation,
                        double thickness, UCHAR pType, UCHAR isClosed) override;
    HRESULT Draw(ICarrowDrawable* drawable, int nbIds, const GUID* classIds, UINT nSAType) override;
    HRESULT GetColorIndex(USHORT* colorIndex) override;
    HRESULT GetDeviation(double* deviation) override;
    HRESULT SubEntitySetColor(USHORT color) override;
    HRESULT SubEntitySetLayer(ULONG_PTR layerId) override;
    HRESULT SubEntitySetThickness(double dThickness) override;
    HRESULT SubEntitySetMaterial(ULONG_PTR materialId_in) override;
    HRESULT SubEntitySetMapper(const _CarrowMapper* mapper) override;
    HRESULT SubEntitySetStyleName(BSTR name, UCHAR displayPropsOverride) override;
    HRESULT SubEntitySetComponentName(BSTR name, UCHAR mtlOverride) override;
    HRESULT SubEntitySetComponentSubtype(int subtype) override;

private:
    DrawingTransfer* m_sink;
    CCarrowDocument* m_document;
};
