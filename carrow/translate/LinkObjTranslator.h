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

#include "host/ReferenceTarget.h"

class DataPacket;
class DbObjAdapter;
class INode;
class LinkSettings;
class LinkTableRecord;
class Matrix3;
class Object;
class Point3;
class SortKey;
class WStr;

class LinkObjTranslator : public ReferenceTarget {
public:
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
    // Kept free for later use; every translator answers 0.
    virtual int Reserved1();
    virtual int Reserved2();
    virtual int Reserved3();
    virtual int Reserved4();
    // Called on one instance of every registered translator class each time
    // a drawing is opened, to drop state kept between drawings.
    virtual void Reset();

protected:
    DbObjAdapter* m_adapter = nullptr;
    LinkSettings* m_settings = nullptr;
};
