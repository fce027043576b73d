// Doubles of the drawing-filter tests: a translator whose answers the test
// sets, a drawing adapter over a fake entity, and the filter classes in the
// host's class directory.
#pragma once

#include "GroupingTestSupport.h"

#include "../translate/FakeDrawing.h"

#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilters.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Object.h"
#include "translate/LinkObjTranslator.h"

#include <functional>
#include <string>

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
    DataPacket* GetSpecialPacket(DbObjAdapter*) override { return special; }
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
    DataPacket* special = nullptr;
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
