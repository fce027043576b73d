#pragma once
// Gathers the scene nodes of every object-table record it is shown, in
// table order (a node shared by records appears once per record).

#include "grouping/QeObjectTable.h"
#include "host/INode.h"

class ReloadNodeEnumerator : public OrloObjectTableEnumProc {
public:
    ReloadNodeEnumerator() = default;
    ReloadNodeEnumerator(const ReloadNodeEnumerator&) = delete;
    ReloadNodeEnumerator& operator=(const ReloadNodeEnumerator&) = delete;
    ~ReloadNodeEnumerator() = default;

    void proc(QeObjectTableRecord* record, SortKey* key) override;
    const INodeTab& Nodes() const { return m_nodes; }

private:
    INodeTab m_nodes;
};
