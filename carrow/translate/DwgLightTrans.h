#pragma once
// The translator of legacy light blocks (references to the blocks named
// OVERHEAD, DIRECT and SH_SPOT, whatever their case): an omni, distant or
// spot light with the position, target, hotspot and falloff kept in the
// reference's extended data. On reload the light, its node and its target
// are updated in place.

#include "host/Class_ID.h"
#include "host/WStr.h"
#include "translate/DwgObjTranslator.h"

class DwgLayerTable;

class DwgLightTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0x6f5d1b03, 0x1c2710e7};
    enum LightType { kOmni = 0, kSpot = 1, kDistant = 2 };

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgLightTrans"; }
    void DeleteThis() override { delete this; }

    int Init(DbObjAdapter* adapter, LinkTableRecord* record) override;
    int TranslationDataType() override { return 2; }
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;

    // The light type of a block name, -1 for a block that is no light.
    static int LightTypeOf(const WStr& blockName);

private:
    WStr m_lightName;
    Object* m_light = nullptr;
    Object* m_target = nullptr;
    INode* m_lightNode = nullptr;
    INode* m_targetNode = nullptr;
    int m_lightType = kOmni;
    DwgLayerTable* m_layerTable = nullptr;
};
