#pragma once
// The translator of named views: a free camera looking along the view
// direction from the view's eye point, with a field of view from the lens
// length (perspective views) or from the view's width (parallel views). On
// reload the camera and node handed in are updated.

#include "host/Class_ID.h"
#include "translate/DwgObjTranslator.h"

class DwgCameraTrans : public DwgObjTranslator {
public:
    static constexpr Class_ID smClassID{0x3a7f1c54, 0x23a93d1d};

    Class_ID ClassID() override { return smClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "DwgCameraTrans"; }
    void DeleteThis() override { delete this; }

    int TranslationDataType() override { return 3; }
    int UpdateRezObject(SortKey* key, ReferenceTarget*& object, INode*& node) override;

private:
    Object* m_camera = nullptr;
    INode* m_node = nullptr;
    void* m_unused[3] = {};
};
