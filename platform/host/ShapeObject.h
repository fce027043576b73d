// Host stand-in: shape objects, the family of curves (super class
// SHAPE_CLASS_ID). Curves are numbered 0..NumberOfCurves-1 and split into
// pieces (segments); a curve parameter runs 0..1 over the whole curve (by
// length with PARAM_NORMALIZED, by piece otherwise), a piece parameter 0..1
// over one piece (PARAM_SIMPLE and PARAM_NORMALIZED, host/Spline3D.h). Every shape carries the rendering parameters that make a
// renderable curve a swept tube (round: thickness, sides, angle) or a swept
// rectangle (IShapeRectRenderParams, GetInterface(I_SHAPE_RECT_RENDER_PARAMS)),
// each for the renderer and for the viewport. ShapeObject::Save and Load write
// and read these parameters; a derived class calls them inside its own block.
#pragma once

#include "host/Mesh.h"
#include "host/Spline3D.h"
#include "host/Object.h"

class BezierShape;
class PolyShape;
class MeshCapInfo;
class ShapeHierarchy;

// Asked of CanConvertToType/ConvertToType: any shape answers itself. A
// modifier that takes whatever curves it is given names it as its input.
inline const Class_ID GENERIC_SHAPE_CLASS_ID(0x3020, 0);


// The rectangular section of a renderable shape.
class IShapeRectRenderParams {
public:
    virtual BOOL GetRectangular() = 0;
    virtual void SetRectangular(BOOL on) = 0;
    virtual float GetWidth() = 0;
    virtual void SetWidth(float w) = 0;
    virtual float GetLength() = 0;
    virtual void SetLength(float l) = 0;
    virtual float GetAngle2() = 0;
    virtual void SetAngle2(float a) = 0;
    virtual BOOL GetAspectLock() = 0;
    virtual void SetAspectLock(BOOL on) = 0;
    virtual BOOL GetVPTRectangular() = 0;
    virtual void SetVPTRectangular(BOOL on) = 0;
    virtual float GetVPTWidth() = 0;
    virtual void SetVPTWidth(float w) = 0;
    virtual float GetVPTLength() = 0;
    virtual void SetVPTLength(float l) = 0;
    virtual float GetVPTAngle2() = 0;
    virtual void SetVPTAngle2(float a) = 0;
    virtual BOOL GetVPTAspectLock() = 0;
    virtual void SetVPTAspectLock(BOOL on) = 0;
    virtual BOOL GetAutosmooth() = 0;
    virtual void SetAutosmooth(BOOL on) = 0;
    virtual float GetAutosmoothThreshold() = 0;
    virtual void SetAutosmoothThreshold(float degrees) = 0;

protected:
    ~IShapeRectRenderParams() = default;
};

// The rendering parameters of a shape, as one value (saved as it stands).
struct ShapeRenderParams {
    float thickness = 1.0f;
    int sides = 12;
    float angle = 0.0f;
    float vptThickness = 1.0f;
    int vptSides = 12;
    float vptAngle = 0.0f;
    BOOL renderable = FALSE;
    BOOL genUVs = FALSE;
    BOOL dispRenderMesh = FALSE;
    BOOL useViewport = FALSE;
    BOOL viewportOrRenderer = FALSE;  // FALSE: the viewport values are edited
    BOOL usePhysicalScaleUVs = FALSE;
    BOOL rectangular = FALSE;
    float width = 2.0f;
    float length = 6.0f;
    float angle2 = 0.0f;
    BOOL aspectLock = FALSE;
    BOOL vptRectangular = FALSE;
    float vptWidth = 2.0f;
    float vptLength = 6.0f;
    float vptAngle2 = 0.0f;
    BOOL vptAspectLock = FALSE;
    BOOL autosmooth = TRUE;
    float autosmoothThreshold = 40.0f;
};
static_assert(sizeof(ShapeRenderParams) == 96, "saved as 24 four-byte fields");

class ShapeObject : public Object, public IShapeRectRenderParams {
public:
    ShapeObject() = default;

    SClass_ID SuperClassID() override { return SHAPE_CLASS_ID; }
    int IsShapeObject() override { return 1; }
    int IsRenderable() override { return GetRenderable(); }
    void* GetInterface(ULONG id) override;
    using Animatable::GetInterface;
    int CanConvertToType(Class_ID obtype) override;
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    // A renderable shape renders as the sweep of its curves: a tube of
    // `sides` sides and diameter `thickness` turned by `angle`, or with
    // `rectangular` a rectangle of width by length turned by angle2; open
    // curves get end caps. Null (nothing to render) for a shape that is not
    // renderable or has no curve of two points; otherwise a new mesh that
    // the caller deletes (needDelete TRUE).
    Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;
    // The sweep with the renderer's values, or with the viewport's when
    // viewport is set; false when nothing was built.
    bool BuildRenderMesh(TimeValue t, Mesh& mesh, bool viewport);
    // The sweep the viewports show beside the curves: only for a renderable
    // shape that displays its render mesh, with the viewport's values when
    // it uses them.
    bool BuildDisplayMesh(TimeValue t, Mesh& mesh);

    // Curves.
    virtual int NumberOfCurves() { return 0; }
    virtual BOOL CurveClosed(TimeValue, int) { return FALSE; }
    virtual Point3 InterpCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE);
    virtual Point3 TangentCurve3D(TimeValue t, int curve, float param, int ptype = PARAM_SIMPLE);
    virtual float LengthOfCurve(TimeValue, int) { return 0.0f; }
    virtual int NumberOfPieces(TimeValue, int) { return 0; }
    virtual Point3 InterpPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE);
    virtual Point3 TangentPiece3D(TimeValue t, int curve, int piece, float param, int ptype = PARAM_SIMPLE);
    virtual MtlID GetMatID(TimeValue, int, int) { return 0; }
    virtual BOOL CanMakeBezier() { return FALSE; }
    // Appends the curves to `shape` in Bezier form.
    virtual void MakeBezier(TimeValue, BezierShape&) {}
    // Replaces `shape` by the curves as polylines (steps per piece; -1 the
    // shape's own steps, -2 adaptive as the shape decides).
    virtual void MakePolyShape(TimeValue, PolyShape&, int = -1, BOOL = FALSE) {}
    // Cap information of the closed curves; answers 0 when there is none.
    virtual int MakeCap(TimeValue, MeshCapInfo&, int) { return 0; }
    // Nesting of the closed curves (which curve lies in which).
    virtual void OrganizeCurves(TimeValue, ShapeHierarchy* = nullptr) {}

    // Rendering parameters (the thickness, sides and angle are not animated
    // here: t is accepted and every time has the same value).
    float GetThickness(TimeValue) { return m_render.thickness; }
    void SetThickness(TimeValue, float v) { m_render.thickness = v; }
    int GetSides(TimeValue) { return m_render.sides; }
    void SetSides(TimeValue, int v) { m_render.sides = v < 3 ? 3 : v; }
    float GetAngle(TimeValue) { return m_render.angle; }
    void SetAngle(TimeValue, float v) { m_render.angle = v; }
    float GetViewportThickness() { return m_render.vptThickness; }
    void SetViewportThickness(float v) { m_render.vptThickness = v; }
    int GetViewportSides() { return m_render.vptSides; }
    void SetViewportSides(int v) { m_render.vptSides = v < 3 ? 3 : v; }
    float GetViewportAngle() { return m_render.vptAngle; }
    void SetViewportAngle(float v) { m_render.vptAngle = v; }
    BOOL GetRenderable() { return m_render.renderable; }
    void SetRenderable(BOOL v) { m_render.renderable = v; }
    BOOL GetGenUVs() { return m_render.genUVs; }
    void SetGenUVs(BOOL v) { m_render.genUVs = v; }
    BOOL GetDispRenderMesh() { return m_render.dispRenderMesh; }
    void SetDispRenderMesh(BOOL v) { m_render.dispRenderMesh = v; }
    BOOL GetUseViewport() { return m_render.useViewport; }
    void SetUseViewport(BOOL v) { m_render.useViewport = v; }
    BOOL GetViewportOrRenderer() { return m_render.viewportOrRenderer; }
    void SetViewportOrRenderer(BOOL v) { m_render.viewportOrRenderer = v; }
    BOOL GetUsePhysicalScaleUVs() { return m_render.usePhysicalScaleUVs; }
    void SetUsePhysicalScaleUVs(BOOL v) { m_render.usePhysicalScaleUVs = v; }

    BOOL GetRectangular() override { return m_render.rectangular; }
    void SetRectangular(BOOL v) override { m_render.rectangular = v; }
    float GetWidth() override { return m_render.width; }
    void SetWidth(float v) override { m_render.width = v; }
    float GetLength() override { return m_render.length; }
    void SetLength(float v) override { m_render.length = v; }
    float GetAngle2() override { return m_render.angle2; }
    void SetAngle2(float v) override { m_render.angle2 = v; }
    BOOL GetAspectLock() override { return m_render.aspectLock; }
    void SetAspectLock(BOOL v) override { m_render.aspectLock = v; }
    BOOL GetVPTRectangular() override { return m_render.vptRectangular; }
    void SetVPTRectangular(BOOL v) override { m_render.vptRectangular = v; }
    float GetVPTWidth() override { return m_render.vptWidth; }
    void SetVPTWidth(float v) override { m_render.vptWidth = v; }
    float GetVPTLength() override { return m_render.vptLength; }
    void SetVPTLength(float v) override { m_render.vptLength = v; }
    float GetVPTAngle2() override { return m_render.vptAngle2; }
    void SetVPTAngle2(float v) override { m_render.vptAngle2 = v; }
    BOOL GetVPTAspectLock() override { return m_render.vptAspectLock; }
    void SetVPTAspectLock(BOOL v) override { m_render.vptAspectLock = v; }
    BOOL GetAutosmooth() override { return m_render.autosmooth; }
    void SetAutosmooth(BOOL v) override { m_render.autosmooth = v; }
    float GetAutosmoothThreshold() override { return m_render.autosmoothThreshold; }
    void SetAutosmoothThreshold(float v) override { m_render.autosmoothThreshold = v; }

    const ShapeRenderParams& RenderParams() const { return m_render; }
    void SetRenderParams(const ShapeRenderParams& p) { m_render = p; }
    // Copies the rendering parameters of another shape (cloning).
    void CopyBaseData(const ShapeObject& from) { m_render = from.m_render; }

    // Chunk kShapeRenderChunk holding the parameters; Load reads it from the
    // current chunk level and skips other chunks at that level only when
    // called through LoadShapeChunk.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    // Reads the one chunk the loader stands in (kShapeRenderChunk); IO_OK
    // for any other chunk id (not mine), IO_ERROR for a broken one.
    IOResult LoadShapeChunk(ILoad* iload);

    static constexpr USHORT kShapeRenderChunk = 0x2400;

private:
    ShapeRenderParams m_render;
};
