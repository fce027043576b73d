// Access to the object an id names, for the library's own files only.
#pragma once

#include "kvdb/KvDbObjectId.h"

struct KvDbObjectIdAccess {
    static KvDbObject* get(KvDbObjectId id) { return id.m_object; }
    static KvDbObjectId make(const KvDbObject* obj)
    {
        KvDbObjectId id;
        id.m_object = const_cast<KvDbObject*>(obj);
        return id;
    }
};
