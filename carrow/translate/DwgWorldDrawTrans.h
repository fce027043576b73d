#pragma once
// The translator of ordinary drawing entities: the entity draws itself into
// the one process-wide geometry sink, and what it drew becomes a mesh, a
// spline shape and a linear shape in a mesh-or-shape object (or one leaf per
// component in a compound object), moved into the scene's coordinate system
// and unit scale, with the node-data record of the entity on the object.
//
// One entity at a time, on the importing thread: every road out of
// UpdateRezObject empties the sink. The captured geometry belongs to the
// translator until a linked object takes it, it is released, or the
// translator is deleted.
//
// An entity whose geometry does not fit single precision is not linked: one
// message (string 20056) and no object.

#include "host/Class_ID.h"
#include "host/Tab.h"
#include "translate/DwgObjTranslator.h"
#include "translate/ObjectIngredient.h"

class DwgLayerTable;
class ILinkTarget;
class LinearShape;
class LinkComposite;
class LinkWorldGeometry;
class ShapeObject;
class SplineShape;
class TriObject;

class DwgWorldDrawTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0x759a37a8, 0x011d5654};

    // Takes over the collection of captured pieces that are split into
    // components. The program sets none itself.
    class IComponentHandler {
    public:
        // How many components the sink's pieces make (above 0: collect into
        // a compound object).
        virtual int CountComponents(LinkWorldGeometry* sink) = 0;
        // Whether the handler takes the entity over.
        virtual bool TakeOver(const SortKey& key, Object* object, const Point3& direction, INode* node) = 0;
        // Whether the handler made what the entity needs (false: done).
        virtual bool NeedsCollection() = 0;
        // The answer after the handler collected the pieces.
        virtual int Collect() = 0;

    protected:
        ~IComponentHandler() = default;
    };

    DwgWorldDrawTrans();
    ~DwgWorldDrawTrans() override;

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgWorldDrawTrans"; }
    void DeleteThis() override { delete this; }

    int Init(DbObjAdapter* adapter, LinkTableRecord* record) override;
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;
    // Formats 1 and 2.
    int SupportsFormat(int formatCode) override;
    int CreatesThisType(ReferenceTarget* object) override;
    int TranslationDataType() override;
    bool CollectObject(Object* object, Point3& offset) override;
    bool PrepareToCollect() override { return DoWorldDraw(); }
    int ObjectTypeForCollectObject() override;
    bool WantsGroupingKey() override { return true; }

    int UpdateObjAndNode(const SortKey& key, ReferenceTarget*& object, INode*& node);
    // Lets the entity draw itself into the sink; true when it drew geometry.
    bool DoWorldDraw();
    void ResetWorldDraw();
    // Builds the mesh and the shapes from the sink and transforms them; false
    // when nothing was built.
    bool GenerateAndTransformGeom();
    void TransformAllGeometry();
    void AppendAllGeometry(ILinkTarget* target, Point3& offset);
    TriObject* ReleaseMesh();
    ShapeObject* ReleaseSplineShape();
    ShapeObject* ReleaseLinearShape();
    bool CollectComponents(LinkComposite* composite, Point3& offset);
    void StoreAdapterNodeData(Object* object);
    void SetComponentHandler(IComponentHandler* handler) { m_componentHandler = handler; }
    void SetComponentPropertyTypes(const Tab<ObjectIngredient::DataType>& types);
    void AppendComponentPropertyType(ObjectIngredient::DataType type);
    const Tab<ObjectIngredient::DataType>& ComponentPropertyTypes() const { return m_propertyTypes; }

    // The world-draw translator's node-data records.
    static void AddWDNodeDataChunk(Object* object, const NodeData* data);
    static int RemoveWDNodeDataChunk(Object* object);
    static NodeData* GetWDNodeDataChunk(Object* object);

    // The sink every world-draw translator draws into; made by the first
    // Init, alive until ShutdownWorldGeometry (module end).
    static LinkWorldGeometry* WorldGeometry();
    static void ShutdownWorldGeometry();

private:
    Tab<int> PropertyKinds() const;
    void DropGeometry();
    // Any captured coordinate that is not finite in single precision.
    bool CapturedGeometryOverflows() const;
    void ReportOverflow();

    Tab<ObjectIngredient::DataType> m_propertyTypes;
    int m_splitMode = 4;
    int m_meshFlags = 2;
    bool m_extrudeWithModifier = true;
    TriObject* m_mesh = nullptr;
    SplineShape* m_splineShape = nullptr;
    LinearShape* m_linearShape = nullptr;
    IComponentHandler* m_componentHandler = nullptr;
    DwgLayerTable* m_layerTable = nullptr;
};
