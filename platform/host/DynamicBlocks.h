#pragma once
// The host's registry of scene nodes made from dynamic blocks: the core
// interface DYNAMIC_BLOCK_REGISTRY_INTERFACE. The host keeps one entry per
// category and name (a dynamic block's source definition); a plug-in hands
// an entry the nodes it made from that block, and children under a node the
// entry already holds, so that the host can offer the block's parameters on
// them. Looking an entry up never makes one: entries are the host's.
//
// The registry only observes nodes; it holds no references to them.

#include "host/FunctionPublishing.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class INode;

inline const Interface_ID DYNAMIC_BLOCK_REGISTRY_INTERFACE(0x3d8514f1, 0x7c9252af);

class DynamicBlockEntry {
public:
    struct Item {
        INode* node = nullptr;
        // -1 for a node handed over with AddNode, else the index of the
        // item it was added under.
        int parent = -1;
        std::string name;
        bool flagA = false;
        bool flagB = false;
    };

    DynamicBlockEntry() = default;
    DynamicBlockEntry(const DynamicBlockEntry&) = delete;
    DynamicBlockEntry& operator=(const DynamicBlockEntry&) = delete;

    // Takes a node made from the block; a node held already is kept once.
    void AddNode(INode* node, bool flag);
    // The index of a node the entry holds (added either way), or -1.
    int IndexOfNode(INode* node, bool flag) const;
    // Adds child under the item at index; false, nothing added, for a null
    // child or an index the entry does not have.
    bool AddChild(int index, INode* child, const std::string& name, bool flagA, bool flagB);

    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

class IDynamicBlockRegistry : public FPStaticInterface {
public:
    IDynamicBlockRegistry();
    IDynamicBlockRegistry(const IDynamicBlockRegistry&) = delete;
    IDynamicBlockRegistry& operator=(const IDynamicBlockRegistry&) = delete;

    // The entry of the category and name, or null.
    virtual DynamicBlockEntry* FindEntry(const std::string& category, const std::string& name);
    // The host's side: the entry of the category and name, made when new.
    DynamicBlockEntry* AddEntry(const std::string& category, const std::string& name);
    void Clear() { m_entries.clear(); }

    FPStatus Invoke(FunctionID, FPValue&, FPParams*) override { return FPS_NO_SUCH_FUNCTION; }

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<DynamicBlockEntry>> m_entries;
};
