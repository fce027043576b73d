#include "kvdb/KvDbDatabase.h"

Kv::ErrorStatus KvDbDatabase::dxfOut(const char16_t*, int, KvDb::KvDbDwgVersion, bool)
{
    return Kv::eNotImplementedYet;
}

Kv::ErrorStatus KvDbDatabase::saveAs(const char16_t* fileName, const void*)
{
    return dxfOut(fileName);
}
