// Drawing-library stand-in: the dynamic-block view of a block reference. A
// dynamic block is drawn through anonymous copies of its definition; the
// view leads from a reference (or from such a copy) back to the definition.
#pragma once

#include "kvdb/KvDbObjectId.h"

class KvDbDynBlockReference {
public:
    explicit KvDbDynBlockReference(KvDbObjectId blockReferenceId) : m_ref(blockReferenceId) {}

    // Whether the block table record defines a dynamic block.
    static bool isDynamicBlock(KvDbObjectId blockTableRecordId);
    // Whether the reference inserts a dynamic block (directly or through an anonymous copy).
    bool isDynamicBlock() const;
    // The dynamic block's definition; for a reference of an ordinary block
    // the block it inserts; null for an id that is not a block reference.
    KvDbObjectId dynamicBlockTableRecord() const;
    KvDbObjectId blockId() const { return m_ref; }

private:
    KvDbObjectId m_ref;
};
