// Doubles of the drawing-filter tests: a translator whose answers the test
// sets, a drawing adapter over a fake entity, and the filter classes in the
// host's class directory.
#pragma once

#include "GroupingTestSupport.h"

#include "../translate/FakeDrawing.h"

#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilters.h"
#include "grouping/DwgLayerTable.h"
#include "grouping/QeMaterialTableImpl.h"
#include "link/DwgFactory.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Object.h"
#include "translate/DwgObjTranslator.h"
#include "translate/DwgWorldDrawTrans.h"
#include "translate/LinkObjTranslator.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

inline void RegisterFilterClasses(ClassDirectory& directory)
{
    ClassDesc* descs[] = {
        GetDwgFilterListClassDesc(),
        GetDwgLayerFilterClassDesc(),
        GetDwgEnhancedLayerFilterClassDesc(),
        GetDwgLayerMaterialFilterClassDesc(),
        GetDwgColorFilterClassDesc(),
        GetDwgHandleFilterClassDesc(),
        GetDwgExtrusionFilterClassDesc(),
        GetDwgBlockDefFilterClassDesc(),
        GetDwgBlockInsFilterClassDesc(),
        GetDwgBlockInstanceFilterClassDesc(),
        GetDwgBlockInsAsNodeHierarchyFilterClassDesc(),
        GetDwgAlwaysEqualFilterClassDesc(),
        GetDwgMaterialFilterClassDesc(),
        GetDwgPluginTranslatorForwardingFilterClassDesc(),
    };
    for (ClassDesc* d : descs)
        directory.AddClass(d, "carrow");
}

// Filter lists build their trees through the host's directory.
inline void RegisterFilterClassesWithHost()
{
    static const bool done = [] {
        RegisterFilterClasses(GetClassDirectory());
        RegisterGroupingClasses(GetClassDirectory());
        return true;
    }();
    (void)done;
}

class TestTranslator : public LinkObjTranslator {
public:
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return type; }
    bool CollectObject(Object*, Point3&) override
    {
        ++collects;
        return collectResult;
    }
    bool GetObjectTM(Matrix3& tm) override
    {
        tm = objectTM;
        return true;
    }
    int ObjectTypeForCollectObject() override { return objectType; }
    Object* CreateObject() override { return made ? made() : nullptr; }
    DataPacket* GetSpecialPacket(DbObjAdapter*) override { return keyPacket; }
    bool GetItemName(DbObjAdapter*, WStr& name) override
    {
        name = itemName;
        return true;
    }
    bool CanTranslate(DbObjAdapter*) override { return claims; }

    int type = 0;
    bool collectResult = true;
    int collects = 0;
    int objectType = 2;
    Matrix3 objectTM;
    std::function<Object*()> made;
    DataPacket* keyPacket = nullptr;
    WStr itemName;
    bool claims = false;
};

// A drawing adapter over one fake line; the test sets its entity, its
// translators and the answers the adapter fills in during an import.
class EntityAdapter : public FakeAdapter {
public:
    explicit EntityAdapter(const char* fileName = "C:\\drawings\\house.dwg") : m_fileName(fileName) {}
    ~EntityAdapter() override { Init(nullptr, CStr(""), nullptr); }

    // Binds the entity after the test has set it up.
    EntityAdapter& Bind()
    {
        Init(&entity, m_fileName, nullptr);
        return *this;
    }
    LinkObjTranslator* GetObjTranslator() override { return translator; }
    LinkObjTranslator* GetPluginTranslator() override { return plugin; }
    bool IsClosed() override { return closed; }

    FakeEntity entity;
    LinkObjTranslator* translator = nullptr;
    LinkObjTranslator* plugin = nullptr;
    bool closed = false;

private:
    CStr m_fileName;
};

// A list of the version with the tree of the scenario built.
struct ListWithTree {
    explicit ListWithTree(int version, int scenarioId = 0, unsigned combineFlags = 7)
    {
        RegisterFilterClassesWithHost();
        list = new DwgFilterList(true);
        list->SetVersion(version);
        list->BuildScenarioList();
        list->SetCombineFlags(combineFlags);
        list->SetCurrentScenarioByID(scenarioId);
        list->SetAttachScenario(CStr(""), scenarioId);
    }
    ~ListWithTree()
    {
        if (owned)
            list->DeleteMe();
    }
    ListWithTree(const ListWithTree&) = delete;
    ListWithTree& operator=(const ListWithTree&) = delete;

    LinkPropertyFilter* Root() { return list->RootFilter(); }
    // The first filter of the tree with the class id.
    LinkPropertyFilter* Find(const Class_ID& id) { return FindIn(Root(), id); }
    static LinkPropertyFilter* FindIn(LinkPropertyFilter* f, const Class_ID& id)
    {
        if (f == nullptr)
            return nullptr;
        if (f->ClassID() == id)
            return f;
        for (int i = 0; i < f->NumChildren(); ++i)
            if (LinkPropertyFilter* found = FindIn(f->GetChild(i), id))
                return found;
        return nullptr;
    }

    DwgFilterList* list;
    // False once a reference holder (a record) owns the list.
    bool owned = true;
};

class FakeLayerTable : public DwgLayerTable {
public:
    int Init(LinkTableRecord*) override { return 1; }
    void PrepareForUpdate(const LinkSettings*) override {}
    void ConcludeUpdate(int) override {}
    int LayerTableTraversalRequired() override { return 1; }
    int Update(DrawingLayerTableRecord*, const char16_t*, int) override { return 1; }
    int NumLayers() override { return 0; }
    int LayerIsFrozen(DwgObjAdapter*, const char16_t*, bool, bool) override { return 0; }
    int AssignLayerUndecorated(const char16_t* layer, const char16_t*, INode* node, DWORD) override
    {
        layers[node] = std::string(WStr(layer).ToCStr().data());
        return 1;
    }
    int AssignLayer(const char16_t*, INode*, DWORD) override { return 1; }
    void DeleteThis() override { delete this; }
    std::map<INode*, std::string> layers;
};

// Stands for the drawing-file record: it holds the object table, the filter
// list, the material table and the layer table as its references 0, 1, 3
// and 4.
class FakeDrawingRecord : public ReferenceTarget {
public:
    FakeDrawingRecord(LinkFilterList* list, ReferenceTarget* layers, ReferenceTarget* materials = nullptr,
                      ReferenceTarget* objects = nullptr)
    {
        ReplaceReference(0, objects);
        ReplaceReference(1, list);
        ReplaceReference(3, materials);
        ReplaceReference(4, layers);
    }
    Class_ID ClassID() override { return kDwgTableRecordClassId; }
    int NumRefs() override { return 5; }
    RefTargetHandle GetReference(int i) override { return i >= 0 && i < 5 ? m_refs[i] : nullptr; }
    void DeleteThis() override { delete this; }

protected:
    void SetReference(int i, RefTargetHandle target) override
    {
        if (i >= 0 && i < 5)
            m_refs[i] = target;
    }

private:
    RefTargetHandle m_refs[5] = {};
};


// Records the material assignments asked of the link's material table.
class RecordingMaterialTable : public QeMaterialTableImpl {
public:
    struct Call {
        std::vector<std::uint64_t> handles;
        std::string context;
        INode* node;
    };
    int AssignMtl(const std::vector<std::uint64_t>& handles, const char16_t* owner, INode* node, bool) override
    {
        calls.push_back({handles, std::string(WStr(owner).ToCStr().data()), node});
        return 1;
    }
    std::vector<Call> calls;
};

// The node data a translator leaves on an object, under the world-draw
// translator's class or the generic one.
struct NodeDataFields {
    int colorKind = 1;
    DWORD rgb = 0xFFFFFF;
    const char* layer = "";
    const char* prefix = "";
    std::vector<std::uint64_t> handles;
};

inline void PutNodeData(Object* object, const NodeDataFields& fields, bool worldDraw = true)
{
    DwgObjTranslator::NodeData* data = DwgObjTranslator::NewNodeData(static_cast<int>(fields.handles.size()));
    data->colorKind = fields.colorKind;
    data->rgb = fields.rgb;
    DwgObjTranslator::CopyName(data->layerName, sizeof(data->layerName), WStr(CStr(fields.layer)));
    DwgObjTranslator::CopyName(data->prefix, sizeof(data->prefix), WStr(CStr(fields.prefix)));
    for (std::size_t i = 0; i < fields.handles.size(); ++i)
        data->Handles()[i] = fields.handles[i];
    data->firstHandle = fields.handles.empty() ? 0 : fields.handles.front();
    if (worldDraw)
        DwgWorldDrawTrans::AddWDNodeDataChunk(object, data);
    else
        DwgObjTranslator::AddNodeDataChunk(object, data);
    DwgObjTranslator::FreeNodeData(data);
}

// Makes the object record the translator class that made it.
inline void PutTranslatorRecord(Object* object, const Class_ID& id)
{
    LinkObjTranslator::TranslatorNodeDataHandler record;
    record.superClassId = REF_TARGET_CLASS_ID;
    record.classIdA = id.PartA();
    record.classIdB = id.PartB();
    LinkObjTranslator::AddTranslatorDataChunk(object, &record);
}
