// Host stand-in: the descriptor of one of the host's own object classes.
// The host registers these in its class directory at start-up
// (RegisterHostObjectClasses), so scenes can re-create the objects.
#pragma once

#include "host/ClassDesc.h"

template <class T>
class HostClassDesc : public ClassDesc {
public:
    HostClassDesc(const char* name, SClass_ID sid, Class_ID cid, int isPublic = 1)
        : m_name(name), m_sid(sid), m_cid(cid), m_public(isPublic) {}

    int IsPublic() override { return m_public; }
    // The object as its Animatable, as the loader expects.
    void* Create(BOOL) override { return static_cast<Animatable*>(new T()); }
    const char* ClassName() override { return m_name; }
    SClass_ID SuperClassID() override { return m_sid; }
    Class_ID ClassID() override { return m_cid; }
    const char* Category() override { return "Standard"; }

private:
    const char* m_name;
    SClass_ID m_sid;
    Class_ID m_cid;
    int m_public;
};
