#pragma once
// The translator interface: a translator makes or updates the scene object of
// one drawing object. Translators are host plug-in classes (super class
// REF_TARGET_CLASS_ID) created through their class descriptor, so another
// plug-in module may add its own through the format registry.
//
// The object-table record asks the adapter for its translator, calls Init and
// then UpdateRezObject with the key and the record's current object and node.
// The slot order below is what translators of other modules are built
// against: new operations go at the end, never in between.
//
// DeleteMe deletes the translator through the host's reference deletion with
// undo recording suspended, so dropping a translator never reaches the undo
// stack.
//
// The helpers below are what every translator shares: the record naming the
// translator class on the objects it made (so a filter can make the same kind
// of translator again for an object of an old scene), putting a node on a
// scene layer, moving geometry into the scene's coordinate system and the
// link's unit scale. Whether geometry is moved into the scene's system is
// decided once per translator, at construction, from the answer the link
// record's pre-import step got from the user.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"
#include "win/WinTypes.h"

class CStr;
class DataPacket;
class DbObjAdapter;
class ILayer;
class INode;
class LinkSettings;
class LinkTableRecord;
class Matrix3;
class Object;
class Point3;
class SortKey;
class SplineShape;
class TriObject;
class WStr;

class LinkObjTranslator : public ReferenceTarget {
public:
    // The app-data record naming the translator class that made an object.
    struct TranslatorNodeDataHandler {
        DWORD superClassId = 0;
        DWORD classIdA = 0;
        DWORD classIdB = 0;
    };
    static constexpr Class_ID kTranslatorDataClassID{0x608c70a8, 0x3b5a7fa2};

    LinkObjTranslator();

    // The object's record, or null when it has none (or one too short to
    // hold the three words).
    static TranslatorNodeDataHandler* GetTranslatorDataChunk(Object* object);
    // Adds (or replaces) the record with a copy of data.
    static void AddTranslatorDataChunk(Object* object, TranslatorNodeDataHandler* data);
    // 1 when a record was removed.
    static int RemoveTranslatorDataChunk(Object* object);

    // Puts the node on the scene layer of that name, making the layer (with
    // the adapter's wire colour and the two states) when the scene has none:
    // true when it was made. An existing layer is left as it is.
    bool SetNodeLayer(INode* node, const CStr& layerName, ILayer*& layer, bool hidden, bool frozen);

    // Move the geometry into the scene's coordinate system. True without a
    // change when this translator does not transform; false, geometry
    // untouched, when the host has no coordinate systems, the service cannot
    // be reached or the transform fails.
    bool GeoReferenceTransform(SplineShape* shape);
    bool GeoReferenceTransform(TriObject* mesh);
    bool GeoReferenceTransform(Point3* points, int count);
    bool TransformsToSceneSystem() const { return m_transformToScene; }

    // Setting 1011.
    static bool UnitScaleRequired(const LinkSettings* settings);
    // Apply the unit scale (setting 2004) when setting 1011 is on: true then,
    // false and nothing changed otherwise. A matrix has only its translation
    // scaled.
    static bool UnitScaleTransform(Object* object, const LinkSettings* settings);
    static bool UnitScaleTransform(Matrix3& tm, const LinkSettings* settings);
    static bool UnitScaleTransform(float& length, const LinkSettings* settings);

    // Adds the adapter's entity under key to the collection object (a new
    // compound object when object is null), placed by tm; answers the
    // collection's AddItem.
    bool AddItemToCollection(SortKey* key, Matrix3& tm, ReferenceTarget*& object, INode*& node);

    virtual void DeleteMe();
    // Keeps the adapter and takes the record's settings; 0 when the record
    // has none, and then nothing else is asked of the translator.
    virtual int Init(DbObjAdapter* adapter, LinkTableRecord* record);
    // Creates or updates the scene object and node for the key. object and
    // node come in as the record's current ones (null for a new key) and go
    // out as the ones to keep; non-zero when something was made or updated.
    virtual int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) = 0;
    // Non-zero when the translator serves that format code.
    virtual int SupportsFormat(int formatCode);
    // Whether the translator accepts the adapter's object.
    virtual bool CanTranslate(DbObjAdapter* adapter);
    // Non-zero when the scene object is of the kind the translator makes.
    virtual int CreatesThisType(ReferenceTarget* object);
    // 0 mesh, 1 shape, -1 nothing captured, 2 light, 3 camera, 4 grid,
    // 5 point, 6 material, 7 sun.
    virtual int TranslationDataType() = 0;
    // A key value the translator supplies for the adapter; the caller owns it.
    virtual DataPacket* GetSpecialPacket(DbObjAdapter* adapter);
    virtual bool IsPointTranslator();
    virtual bool GetItemName(DbObjAdapter* adapter, WStr& name);
    // Restores a node's state from data stored on the object.
    virtual bool SetupNode(Object* object, INode* node);
    // Fills an existing collection or leaf object with the captured geometry.
    virtual bool CollectObject(Object* object, Point3& offset);
    virtual bool GetObjectTM(Matrix3& tm);
    // Captures the geometry before it is collected.
    virtual bool PrepareToCollect();
    // 1 collect into a compound object, 2 into a mesh-or-shape object.
    virtual int ObjectTypeForCollectObject();
    virtual Object* CreateObject();
    virtual bool WantsGroupingKey();
    // The node of an object this translator made, for the filter that
    // forwards entities to registered translators. A translator that makes
    // its nodes itself answers true from CreatesNode and makes the node in
    // CreateNode; the base answers false and null, and the filter then makes
    // the node itself. NodeUpdateRequired and UpdateNode serve a reload of
    // such an object: the base answers false to both.
    virtual bool CreatesNode();
    virtual INode* CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name);
    virtual bool NodeUpdateRequired(Object* object);
    virtual bool UpdateNode(Object* object, INode* node, DbObjAdapter* adapter);
    // Called on one instance of every registered translator class each time
    // a drawing is opened, to drop state kept between drawings.
    virtual void Reset();

protected:
    bool m_transformToScene = false;
    DbObjAdapter* m_adapter = nullptr;
    LinkSettings* m_settings = nullptr;
};
