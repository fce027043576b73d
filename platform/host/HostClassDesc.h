// Host stand-in, internal: the descriptor of a class that the host itself
// provides (nodes, controllers, layers, track-view nodes), so that the scene
// loader can create its objects. Used only inside platform/host.
#pragma once

#include "host/Animatable.h"
#include "host/ClassDesc.h"

template <class T>
class HostClassDesc : public ClassDesc {
public:
    HostClassDesc(const char* name, SClass_ID sid, Class_ID cid) : m_name(name), m_sid(sid), m_cid(cid) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new T()); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return m_sid; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return ""; }

private:
    const char* m_name;
    SClass_ID m_sid;
    Class_ID m_cid;
};
