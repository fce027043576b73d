/*
 * Leads from a block reference to the record that defines its block and asks that record whether
 * it is dynamic. A failed cast on the way ends in a null id or false.
 */
#include "kvdb/KvDbDynBlockReference.h"

#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvDbSymbolTable.h"

bool KvDbDynBlockReference::isDynamicBlock(KvDbObjectId blockTableRecordId)
{
    auto* rec = KvDbBlockTableRecord::cast(KvDbObjectIdAccess::get(blockTableRecordId));
    return rec && rec->isDynamicDefinition();
}

KvDbObjectId KvDbDynBlockReference::dynamicBlockTableRecord() const
{
    auto* ref = KvDbBlockReference::cast(KvDbObjectIdAccess::get(m_ref));
    if (!ref)
        return {};
    auto* rec = KvDbBlockTableRecord::cast(KvDbObjectIdAccess::get(ref->blockTableRecord()));
    if (!rec)
        return {};
    // A null source means the record is no copy and stands for itself.
    KvDbObjectId source = rec->dynamicBlockSource();
    return source.isNull() ? rec->objectId() : source;
}

bool KvDbDynBlockReference::isDynamicBlock() const
{
    return isDynamicBlock(dynamicBlockTableRecord());
}
