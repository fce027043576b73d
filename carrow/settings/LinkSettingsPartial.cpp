// The partial-reload half of LinkSettings: the filter table built from the
// node tables, the tests the import and the object table ask during a
// reload, and the freeing of cached geometry.

#include "settings/LinkSettings.h"

#include "grouping/LinkFilterList.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/Animatable.h"
#include "host/Interval.h"
#include "host/Object.h"
#include "host/RefMessages.h"
#include "link/LinkTableRecord.h"
#include "link/NodeHelpers.h"
#include "objects/ILinkTarget.h"
#include "objects/LinkBlockInstance.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/NodeCollector.h"
#include "settings/CompositeParentFinder.h"
#include "settings/SelectLinkedObjectsDialog.h"
#include "translate/DbObjAdapter.h"

#include <vector>

namespace {

// A leaf made by the translation's component collection: its node stands
// for its parent's, and it has no key of its own inside its composite.
bool IsCollectedComponent(Object* obj)
{
    if (obj == nullptr || obj->ClassID() != LINK_LEAF_CLASS_ID)
        return false;
    auto* leaf = dynamic_cast<LinkLeaf*>(obj);
    return leaf != nullptr && (leaf->GetFlags() & LinkLeaf::kCollectedComponent) != 0;
}

bool IsOwnerClass(ReferenceMaker* maker)
{
    if (maker == nullptr)
        return false;
    const Class_ID id = maker->ClassID();
    return id == LINK_COMPOSITE_CLASS_ID || id == LINK_BLOCK_INSTANCE_CLASS_ID;
}

// The first dependent of target that is a linked composite or block
// instance.
Object* OwnerAmong(Object* target)
{
    if (target == nullptr)
        return nullptr;
    for (ReferenceMaker* maker : target->Dependents())
        if (IsOwnerClass(maker))
            return dynamic_cast<Object*>(maker);
    return nullptr;
}

// Walks owner's components for the one showing obj or base. found tells
// whether there was one; the key is the component key the owner keeps for
// it (null for a collected component inside a composite).
SortKey* ComponentKeyIn(Object* owner, Object* obj, Object* base, bool& found)
{
    // Cleared first so that the failing returns report no match; the caller can then tell a
    // missing component from one found with a null key.
    found = false;
    if (owner->ClassID() == LINK_BLOCK_INSTANCE_CLASS_ID) {
        auto* instance = dynamic_cast<LinkBlockInstance*>(owner);
        if (instance == nullptr)
            return nullptr;
        LinkBlockInstIterator it(instance);
        for (it.First(); !it.IsDone(); it.Next()) {
            Object* component = it.GetComponentObject();
            if (component != nullptr && (component == obj || component == base)) {
                found = true;
                return it.GetComponentKey();
            }
        }
        return nullptr;
    }
    auto* composite = dynamic_cast<LinkComposite*>(owner);
    if (composite == nullptr)
        return nullptr;
    LinkCompositeIterator it(composite);
    for (it.First(); !it.IsDone(); it.Next()) {
        Object* component = it.GetComponentObject();
        if (component != nullptr && (component == obj || component == base)) {
            found = true;
            return IsCollectedComponent(base) ? nullptr : it.GetComponentKey();
        }
    }
    return nullptr;
}

void DeleteKey(SortKey* key)
{
    if (key != nullptr)
        key->DeleteThis();
}

}  // namespace

bool LinkSettings::IsPartialReload() const
{
    return !getBool(FullReload);
}

// A partial reload has work when the table holds at least one path. A missing and an empty table
// both give false here, while the Filter tests treat them as opposites.
bool LinkSettings::AnyObjectToReload() const
{
    if (!IsPartialReload())
        return true;
    return m_filterTable != nullptr && m_filterTable->Count() > 0;
}

// The table owns its paths and the paths own their key copies, so keys go first, then the path,
// then the table; deleting a Tab of pointers does not delete what they point to. The pointer is
// cleared so that the Filter tests see no table.
void LinkSettings::DeleteFilterTable()
{
    if (m_filterTable == nullptr)
        return;
    for (LinkKeyPath* path : *m_filterTable) {
        if (path == nullptr)
            continue;
        for (int k = path->Count() - 1; k >= 0; --k)
            DeleteKey((*path)[k]);
        delete path;
    }
    delete m_filterTable;
    m_filterTable = nullptr;
}

// Tests one key against the paths without promotion: a path matches when each of its keys equals
// the given key, so [A] accepts A, while [B, A] with differing keys accepts neither. No table lets
// everything through, an empty table nothing.
bool LinkSettings::Filter(SortKey* key) const
{
    if (m_filterTable == nullptr)
        return true;
    if (key == nullptr)
        return false;
    for (const LinkKeyPath* path : *m_filterTable) {
        // An empty path would leave all true below and accept any key.
        if (path == nullptr || path->Count() == 0)
            continue;
        bool all = true;
        for (const SortKey* pathKey : *path)
            all = all && pathKey != nullptr && *pathKey == *key;
        if (all)
            return true;
    }
    return false;
}

// Picks the filter from which an entity's key is built: the root filter of the object table's
// owner if there is one, else the root above the filter of the path's first key. The result is
// null when neither source has one.
LinkPropertyFilter* LinkSettings::EntityRootFilter(const LinkKeyPath& path) const
{
    LinkTableRecord* owner = m_objectTable != nullptr ? m_objectTable->GetOwner() : nullptr;
    LinkFilterList* list = owner != nullptr ? owner->FilterList() : nullptr;
    if (LinkPropertyFilter* root = list != nullptr ? list->RootFilter() : nullptr)
        return root;
    SortKey* first = path.Count() > 0 ? path[0] : nullptr;
    LinkPropertyFilter* filter = first != nullptr ? first->GetFilter() : nullptr;
    return filter != nullptr ? filter->FindRoot() : nullptr;
}

// Rebuilds the entity's key and follows each path from the outermost key down. For a path
// [component, record] the key is compared with the record key at k = 1, promoted, and compared
// with the component key at k = 0; every level must match. Outside a running partial reload, or
// with no table, every entity passes.
bool LinkSettings::Filter(DbObjAdapter* adapter) const
{
    if (getBool(FullReload) || !getBool(ReloadInProgress) || m_filterTable == nullptr)
        return true;
    if (adapter == nullptr)
        return false;
    for (const LinkKeyPath* path : *m_filterTable) {
        if (path == nullptr || path->Count() == 0)
            continue;
        // Each path needs a new key, since promotion replaces it on the way down and the next path
        // starts from the root again.
        SortKey* key = SortKey::NewKey(EntityRootFilter(*path), adapter, true);
        bool matched = key != nullptr;
        for (int k = path->Count() - 1; matched && k >= 0; --k) {
            const SortKey* pathKey = (*path)[k];
            if (pathKey == nullptr || !(*key == *pathKey)) {
                matched = false;
                break;
            }
            if (!key->CompleteComparisonData())
                adapter->SetSpecialFlag(1, true);
            // Promotion happens between levels, hence not at k = 0. A key that does not promote
            // meets the next path key as it is; a promotion that yields null ends the walk as no
            // match.
            if (k > 0 && key->Promotes(adapter)) {
                SortKey* promoted = SortKey::NewPromotedKey(key, adapter);
                DeleteKey(key);
                key = promoted;
                matched = key != nullptr;
            }
        }
        DeleteKey(key);
        if (matched)
            return true;
    }
    return false;
}

// Searches by base-object identity from TblStart up to, not including, TblEnd. The key handed out
// is the table's own and is written just on a match, so a caller presets it to null and does not
// free it.
QeObjectTableRecord* LinkSettings::RecordOf(Object* obj, SortKey** key) const
{
    if (obj == nullptr || m_objectTable == nullptr)
        return nullptr;
    const int end = m_objectTable->TblEnd();
    for (int i = m_objectTable->TblStart(); i < end; ++i) {
        QeObjectTableRecord* record = m_objectTable->RecordAt(i);
        if (record != nullptr && record->BaseObject() == obj) {
            if (key != nullptr)
                *key = m_objectTable->KeyAt(i);
            return record;
        }
    }
    return nullptr;
}

// On a full reload this concerns obj alone. On a partial one a call frees the bases of the
// included nodes it meets in m_reloadNodes, whichever object was passed. When that frees nothing,
// obj's record key decides: if the filter accepts it the caches go, otherwise the record is
// flagged kRecKeep.
void LinkSettings::DiscardGeometry(Object* obj) const
{
    if (getBool(FullReload)) {
        if (obj != nullptr)
            obj->FreeCaches();
        return;
    }
    bool freed = false;
    for (int i = 0; i < m_reloadNodes.Count(); ++i) {
        INode* node = m_reloadNodes.NodeAt(i);
        if (node == nullptr || node->GetObjectRef() == nullptr)
            continue;
        Object* base = GetNodeBaseObject(node);
        if (base == nullptr)
            continue;
        if (!m_reloadNodes.IsExcluded(i)) {
            base->FreeCaches();
            CompositeParentFinder finder(base);
            base->DoEnumDependents(&finder);
            const Tab<LinkComposite*>& composites = finder.Composites();
            for (int c = composites.Count() - 1; c >= 0; --c)
                composites[c]->MarkOperandsForPartialReload(base);
            freed = true;
        } else if (base == obj) {
            if (QeObjectTableRecord* record = RecordOf(obj))
                record->SetFlag(kRecKeep);
            break;
        }
    }
    if (freed)
        return;
    SortKey* key = nullptr;
    QeObjectTableRecord* record = RecordOf(obj, &key);
    if (record == nullptr)
        return;
    if (Filter(key))
        obj->FreeCaches();
    else
        record->SetFlag(kRecKeep);
}

// Climbs from the node's object through its owners until one has a record of its own, copying a
// key per level, innermost first. A node showing leaf L held in composite C, with a record for C,
// gives [key of L in C, record key of C]; Filter reads that from the back. m_filterTable must
// exist before the call.
void LinkSettings::AppendKeyPaths(INode* node)
{
    Object* obj = node != nullptr ? node->GetObjectRef() : nullptr;
    auto* path = new LinkKeyPath;
    std::vector<SortKey*> extra;
    // Owners never hold what holds them; the guard only keeps a broken
    // scene from turning the walk into a loop.
    std::vector<Object*> visited;
    while (obj != nullptr) {
        for (Object* seen : visited)
            if (seen == obj)
                obj = nullptr;
        if (obj == nullptr)
            break;
        visited.push_back(obj);

        Object* base = obj->FindBaseObject();
        Object* next = nullptr;
        SortKey* key = nullptr;
        if (m_objectTable != nullptr) {
            const int end = m_objectTable->TblEnd();
            for (int i = m_objectTable->TblStart(); i < end && key == nullptr; ++i) {
                QeObjectTableRecord* record = m_objectTable->RecordAt(i);
                Object* recordBase = record != nullptr ? record->BaseObject() : nullptr;
                if (recordBase != nullptr && (recordBase == obj || recordBase == base))
                    key = m_objectTable->KeyAt(i);
            }
        }
        ILinkTarget* target = base != nullptr ? GetLinkTarget(base) : nullptr;
        // A non-null key here came from m_objectTable, which is why the table is used below
        // without a further null test.
        if (key != nullptr && target != nullptr && target->KeepWorldSpace()) {
            // A world-space object may show the geometry of other records
            // (a block shown at its place): their keys reload it too.
            const int end = m_objectTable->TblEnd();
            for (int i = m_objectTable->TblStart(); i < end; ++i) {
                QeObjectTableRecord* record = m_objectTable->RecordAt(i);
                Object* other = record != nullptr ? record->BaseObject() : nullptr;
                if (other == nullptr || other->FindBaseObject() == base)
                    continue;
                // The host's dependency test: the message travels up from other and sets the flag
                // on base if base depends on it. Without the clearing, a hit from the previous
                // record would count for this one.
                base->ClearAFlag(A_DEPENDENCY_TEST);
                other->NotifyDependents(FOREVER, PART_ALL, REFMSG_TEST_DEPENDENCY, NOTIFY_ALL, TRUE);
                if (base->TestAFlag(A_DEPENDENCY_TEST)) {
                    if (SortKey* otherKey = m_objectTable->KeyAt(i))
                        extra.push_back(otherKey);
                }
            }
            base->ClearAFlag(A_DEPENDENCY_TEST);
        }
        // A record key ends the climb, so it is the last and outermost entry of the path.
        if (key != nullptr) {
            if (SortKey* copy = SortKey::CopyKey(key))
                path->Append(1, &copy);
            break;
        }
        Object* owner = OwnerAmong(obj);
        if (owner == nullptr && base != nullptr && base != obj)
            owner = OwnerAmong(base);
        if (owner == nullptr)
            break;
        bool found = false;
        key = ComponentKeyIn(owner, obj, base, found);
        if (!found)
            break;
        next = owner;
        // A collected component is found with a null key: it adds no level to the path, and the
        // climb goes on at its composite.
        if (key != nullptr) {
            if (SortKey* copy = SortKey::CopyKey(key))
                path->Append(1, &copy);
        }
        obj = next;
    }
    if (path->Count() > 0)
        m_filterTable->Append(1, &path);
    else
        delete path;
    // Each extra key becomes a path of one, so any of them alone is enough for a match; appended
    // to the path above they would become further conditions.
    for (auto it = extra.rbegin(); it != extra.rend(); ++it) {
        SortKey* copy = SortKey::CopyKey(*it);
        if (copy == nullptr)
            continue;
        auto* single = new LinkKeyPath;
        single->Append(1, &copy);
        m_filterTable->Append(1, &single);
    }
}

// Works in two passes: the first adjusts the flags, the second turns each included node into
// paths. They stay separate because the first may include a node at an index already passed. The
// table exists afterwards even for null nodes; left empty, it makes a partial reload accept
// nothing.
void LinkSettings::BuildFilterTable(OrloBlockCache* nodes)
{
    DeleteFilterTable();
    m_filterTable = new LinkFilterTable;
    if (nodes == nullptr)
        return;
    for (int i = 0; i < nodes->Count(); ++i) {
        INode* node = nodes->NodeAt(i);
        if (node == nullptr || nodes->IsExcluded(i) || node->GetObjectRef() == nullptr)
            continue;
        Object* base = GetNodeBaseObject(node);
        INode* parent = node->GetParentNode();
        // The scene's root is no parent here: its children are every
        // top-level node of the scene.
        if (IsCollectedComponent(base) && parent != nullptr && !parent->IsRootNode()) {
            // The parent stands in for its collected components. Nodes that are not in the cache
            // are ignored by both calls.
            nodes->Include(parent);
            for (int c = 0; c < parent->NumberOfChildren(); ++c)
                nodes->Exclude(parent->GetChildNode(c));
        }
        if (base != nullptr) {
            // Nodes that show the same base share its geometry, so including one pulls in the
            // others.
            NodeCollector collector(base, NodeCollector::kLinkNodes);
            const INodeTab& showing = collector.Collect();
            for (INode* other : showing)
                nodes->Include(other);
        }
    }
    for (int i = 0; i < nodes->Count(); ++i) {
        if (!nodes->IsExcluded(i))
            AppendKeyPaths(nodes->NodeAt(i));
    }
}

// Mode 0 follows the object table but keeps the flags already chosen. The dialog works on a copy,
// which is written back for a positive result; otherwise the flags stay as they were.
int LinkSettings::EditFilter()
{
    m_selectionNodes.Update(0, m_objectTable);
    OrloBlockCache copy(m_selectionNodes);
    const INT_PTR result = ShowSelectLinkedObjectsDialog(copy);
    if (result > 0) {
        m_selectionNodes = copy;
        return 1;
    }
    return 0;
}
