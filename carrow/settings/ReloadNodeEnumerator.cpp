/*
 * Adds the nodes of each non-null record to one list, ignoring the key.
 */
#include "settings/ReloadNodeEnumerator.h"

#include "grouping/QeObjectTableRecord.h"

void ReloadNodeEnumerator::proc(QeObjectTableRecord* record, SortKey*)
{
    if (record != nullptr)
        record->GetNodes(m_nodes);
}
