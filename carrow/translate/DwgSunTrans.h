#pragma once
// The translator of the drawing's sun (a viewport record with a sun) into the
// host's daylight system. A sun without viewport record or sun makes nothing.

#include "host/Class_ID.h"
#include "translate/DwgObjTranslator.h"

class DwgSunTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0xe235f5e1, 0x46f8b48e};

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgSunTrans"; }
    void DeleteThis() override { delete this; }

    int TranslationDataType() override { return 7; }
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;

private:
    ReferenceTarget* m_controller = nullptr;
    INode* m_node = nullptr;
    void* m_unused = nullptr;
};
