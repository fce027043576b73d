#pragma once
// A link's node table for partial reloads: the link's scene nodes, each with
// an excluded flag (1: the reload leaves the node's objects alone) and a
// scratch mark used while the table follows the link's object table. The
// three host tables always have equal length; an index out of range reads
// as no node, no name and not excluded, and writes nothing.
//
// The table holds plain node pointers: the scene owns the nodes. They are
// only compared while the table is brought up to date, so a node deleted
// since the last update leaves the table without being touched; read a
// table's nodes only after Update. A node made at the address of one
// deleted since the last update is taken for it (the host offers modules
// no other identity of a node).

#include "host/CStr.h"
#include "host/INode.h"
#include "host/Tab.h"
#include "win/WinTypes.h"

class QeObjectTable;

class OrloBlockCache {
public:
    static constexpr BYTE kMarked = 0x1;

    OrloBlockCache() = default;
    OrloBlockCache(const OrloBlockCache& other);
    OrloBlockCache& operator=(const OrloBlockCache& other);
    ~OrloBlockCache() = default;

    // Follows the nodes of every record of table: nodes gone from it are
    // removed, new ones appended (included); the others keep their place and
    // flag. Mode 1 then includes exactly the nodes selected in the host. A
    // null table leaves the table as it is (nothing is known of the link).
    void Update(int mode, QeObjectTable* table);

    int Count() const { return m_nodes.Count(); }
    INode* NodeAt(int i) const;
    bool NodeName(int i, CStr& name) const;
    bool IsExcluded(int i) const;
    // mode -1 toggles, 1 excludes, anything else includes.
    void SetExcluded(int i, int mode);
    // The first entry holding node; nothing for a null or unknown node.
    void Exclude(INode* node);
    void Include(INode* node);
    // Index of the first entry holding node, or -1.
    int Find(INode* node) const;

private:
    void Append(INode* node, BYTE excluded, BYTE mark);
    void Remove(int i);

    Tab<INode*> m_nodes;
    Tab<BYTE> m_excluded;
    Tab<BYTE> m_mark;
};
