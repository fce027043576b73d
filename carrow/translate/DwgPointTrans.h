#pragma once
// The translator of point entities, registered with the format registry at
// start-up (it is not one of the built-in picks): a point helper placed by
// the point's position and normal, carrying its transform and the entity's
// node-data record, or an item of a collection when the point belongs in
// one.

#include "host/Class_ID.h"
#include "translate/DwgObjTranslator.h"

class ClassDesc;

class DwgPointTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0x3ba73033, 0x119967f8};
    // The point's transform on the helper: four rows of three floats.
    static constexpr std::size_t kPointTransformBytes = 48;

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgPointTrans"; }
    void DeleteThis() override { delete this; }

    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;
    // Formats 1 and 2.
    int SupportsFormat(int formatCode) override { return formatCode == 1 || formatCode == 2 ? 1 : 0; }
    bool CanTranslate(DbObjAdapter* adapter) override;
    int CreatesThisType(ReferenceTarget* object) override;
    int TranslationDataType() override { return 5; }
    DataPacket* GetSpecialPacket(DbObjAdapter* adapter) override;
    bool IsPointTranslator() override { return true; }
    bool GetItemName(DbObjAdapter* adapter, WStr& name) override;
    bool SetupNode(Object* object, INode* node) override;
    bool CollectObject(Object* object, Point3& offset) override;
    bool GetObjectTM(Matrix3& tm) override;
    Object* CreateObject() override;

private:
    void* m_unused[3] = {};
};

// The class descriptor (class name string 20823, super class 0x100, empty
// category): entry 46 of the plug-in's class list.
ClassDesc* GetDwgPointTransDesc();
