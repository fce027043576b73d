#pragma once
// The filter list of a drawing link: the scenarios a list of its version
// offers and the filter tree each scenario builds.

#include "grouping/LinkFilterList.h"
#include "grouping/LinkPropertyFilter.h"

class ClassDesc;
class DbObjAdapter;
class DWGSettings;
class DwgObjAdapter;

class DwgFilterList : public LinkFilterList {
public:
    static constexpr Class_ID CLASSID = kDwgFilterListClassID;

    // How an entity's thickness or closed outline becomes geometry.
    enum ExtrusionKind { kNoExtrusion = 0, kExtrudeByModifier = 1, kExtruded = 2, kCapped = 3 };

    // loading: the scenario list comes from the loaded version instead.
    explicit DwgFilterList(bool loading = false);

    Class_ID ClassID() override { return CLASSID; }
    void GetClassName(CStr& s) override { s = "DwgFilterList"; }
    void DeleteThis() override { delete this; }

    void BuildScenarioList();
    bool GetCurrentFilterSet(LinkPropertyFilter*& root) override;
    // Only lists below version 4 carry the layer scenarios it hides; index
    // is the caller's selected list index, mapped to the new list.
    void HideLayerScenarios(bool hide, unsigned short& index);
    bool LayerScenariosHidden() const { return m_layersHidden; }
    // Either argument may be null.
    int ExtrusionTreatment(DwgObjAdapter* adapter, const DWGSettings* settings) const;
    static bool SupportsExtrudeWithModifier(int scenarioId, int mode);

    IOResult Load(ILoad* iload) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

private:
    bool m_layersHidden = false;
};

ClassDesc* GetDwgFilterListClassDesc();
