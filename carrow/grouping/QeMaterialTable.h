#pragma once
// The per-file table from drawing materials to the scene materials made for
// them; the drawing-file record holds it as its reference 3 and drives it
// once per import: PrepareForUpdate, SetUpBitmapSearchPaths, then per
// database Init and Update per material, and ConcludeUpdate at the end;
// SeverLink with the record's own sever. This header declares what the
// drawing-file record calls; the grouping classes supply the table itself.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"

class DbObjAdapter;
class LinkSettings;
class LinkTableRecord;

inline constexpr Class_ID kQeMaterialTableClassId(0x5640052E, 0x31D7012E);

class QeMaterialTable : public ReferenceTarget {
public:
    virtual void SetUpBitmapSearchPaths() = 0;
    // Keeps the record; 1.
    virtual int Init(LinkTableRecord* record) = 0;
    virtual void PrepareForUpdate(const LinkSettings* settings) = 0;
    virtual void ConcludeUpdate(int reload) = 0;
    // 1 when a scene material was made, updated or reused.
    virtual int Update(DbObjAdapter* adapter, int reload) = 0;
    // 0 drops every material reference; other values do nothing.
    virtual void SeverLink(int keep) = 0;
    virtual LinkTableRecord* GetOwner() = 0;
};
