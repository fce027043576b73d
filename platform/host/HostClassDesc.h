// Host stand-in, internal: the descriptor of a class that the host itself
// provides (nodes, controllers, layers, track-view nodes, objects,
// modifiers, lights, materials), so that the scene loader can create its
// objects. Used only inside platform/host.
#pragma once

#include "host/Animatable.h"
#include "host/ClassDesc.h"

template <class T>
class HostClassDesc : public ClassDesc {
public:
    HostClassDesc(const char* name, SClass_ID sid, Class_ID cid, int isPublic = 0)
        : m_name(name), m_sid(sid), m_cid(cid), m_public(isPublic) {}
    int IsPublic() override { return m_public; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new T()); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return m_sid; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    const char* m_name;
    SClass_ID m_sid;
    Class_ID m_cid;
    int m_public;
};
