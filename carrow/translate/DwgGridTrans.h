#pragma once
// The translator of user coordinate systems: a grid helper (100 by 100,
// spacing 10) in the system's plane at its origin, named "Grid:%s" when new. A
// grid without coordinate-system record makes nothing.

#include "host/Class_ID.h"
#include "translate/DwgObjTranslator.h"

class DwgGridTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0x79485b3c, 0x4e457beb};

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgGridTrans"; }
    void DeleteThis() override { delete this; }

    int TranslationDataType() override { return 4; }
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;

private:
    Object* m_grid = nullptr;
    INode* m_node = nullptr;
    void* m_unused = nullptr;
};
