// The class descriptors of the linked scene objects: not public, no category,
// one per (super class, class) pair under which the host may meet an object,
// since the super class of a leaf or a mesh-or-shape object follows the
// geometry it holds.
#pragma once

#include "host/ClassDesc.h"

class LinkObjectClassDesc final : public ClassDesc {
public:
    using Factory = void* (*)();
    LinkObjectClassDesc(const char* name, SClass_ID superClass, const Class_ID& classId, Factory create)
        : m_name(name), m_superClass(superClass), m_classId(classId), m_create(create)
    {
    }
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return m_create(); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return m_superClass; }
    Class_ID ClassID() override { return m_classId; }
    const char* Category() override { return ""; }
    const char* InternalName() override { return m_name; }

private:
    const char* m_name;
    SClass_ID m_superClass;
    Class_ID m_classId;
    Factory m_create;
};
