// The scene half of the core interface: nodes, selection, layers,
// materials, the track-view tree and scene files.
#include "host/Interface.h"

#include "host/ClassDirectory.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/LayerManager.h"
#include "host/Mtl.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <unordered_set>

namespace {

// Appends the descendants of node depth first, each parent before its own children, and leaves
// node itself out. With A (child B) and C under the root, the result is A, B, C. CloneNodes leans
// on this order when it looks for the copy of a parent.
void CollectNodes(INode* node, INodeTab& out)
{
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        INode* child = node->GetChildNode(i);
        out.Append(1, &child);
        CollectNodes(child, out);
    }
}


// Suspends the hold for housekeeping that is not part of any undo step.
struct HoldSuspender {
    HoldSuspender() { theHold.Suspend(); }
    ~HoldSuspender() { theHold.Resume(); }
};

} // namespace

// Overwrites the root, layer and track-view pointers without deleting what they held, so it may
// run only when there is no scene: from the getters while m_root is null, or straight after
// DropScene.
void Interface::MakeEmptyScene()
{
    HoldSuspender suspend;
    m_root = new INode();
    m_root->MarkRoot();
    m_root->SetName("Scene Root");
    m_layers = new ILayerManager();
    m_trackView = new ITrackViewNode();
    // The two material libraries outlive a scene. They are made once and kept, so references
    // handed out earlier still point to the same objects.
    if (!m_sceneMtls)
        m_sceneMtls = new MtlBaseLib();
    if (!m_mtlLibrary)
        m_mtlLibrary = new MtlBaseLib();
}

void Interface::DropScene()
{
    // Undo entries would bring back objects of the scene that goes.
    theHold.ClearUndoBuffer();
    HoldSuspender suspend;
    // The selection holds plain node pointers, so it is emptied before the nodes behind them go.
    m_selection.clear();
    if (m_sceneMtls)
        m_sceneMtls->Clear();
    if (m_trackView)
        m_trackView->DeleteMe();
    if (m_root)
        m_root->DeleteMe();
    if (m_layers)
        m_layers->DeleteMe();
    // A null m_root is what makes the getters build a new scene, so the three pointers are reset
    // together.
    m_root = nullptr;
    m_layers = nullptr;
    m_trackView = nullptr;
}

INode* Interface::GetRootNode()
{
    if (!m_root)
        MakeEmptyScene();
    return m_root;
}

// Tests m_root rather than m_layers, because the root, the layers and the track view are made and
// dropped as one set.
ILayerManager* Interface::GetLayerManager()
{
    if (!m_root)
        MakeEmptyScene();
    return m_layers;
}

ITrackViewNode* Interface::GetTrackViewRootNode()
{
    if (!m_root)
        MakeEmptyScene();
    return m_trackView;
}

// Rebuilds the library from the materials the nodes carry now. The same library object is refilled
// on each call, so a reference kept from an earlier call shows the new contents as well.
MtlBaseLib& Interface::GetSceneMtls()
{
    // Called for its side effect: the first scene is what creates m_sceneMtls.
    GetRootNode();
    HoldSuspender suspend;
    m_sceneMtls->Clear();
    INodeTab nodes = AllNodes();
    for (int i = 0; i < nodes.Count(); ++i)
        if (Mtl* m = nodes[i]->GetMtl())
            m_sceneMtls->Add(m);
    return *m_sceneMtls;
}

MtlBaseLib& Interface::GetMaterialLibrary()
{
    GetRootNode();
    return *m_mtlLibrary;
}

// The root node is not part of the result, so an empty scene gives an empty table.
INodeTab Interface::AllNodes()
{
    INodeTab out;
    CollectNodes(GetRootNode(), out);
    return out;
}

// A name passed in is used as it is, even when another node has it. Only a name made up here, from
// the object's class or "Object", is made unique.
INode* Interface::CreateObjectNode(Object* obj, const char* name)
{
    if (!obj)
        return nullptr;
    // Must come before m_layers is used below, as this call creates the layer manager when there
    // is no scene yet.
    INode* root = GetRootNode();
    auto* node = new INode();
    CStr nodeName = name ? name : "";
    if (nodeName.isNull()) {
        obj->GetClassName(nodeName);
        if (nodeName.isNull())
            nodeName = "Object";
        MakeNameUnique(nodeName);
    }
    node->SetName(nodeName.data());
    node->ReplaceReference(0, obj);
    node->ReplaceReference(1, new MatrixController());
    node->SetLayer(m_layers->GetCurrentLayer());
    root->AttachChild(node, 0);
    return node;
}

// Keeps the list and the node's flag in step. A node that is not selected passes through unharmed,
// but a null one does not, so callers check first.
void Interface::SelectionRemove(INode* node)
{
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), node), m_selection.end());
    node->SetSelectedFlag(false);
}

// Deletes only the listed nodes: their children move up to the parent and survive. With A under
// the root and B under A, deleting A leaves B under the root. Returns how many nodes were deleted.
int Interface::DeleteNodes(INodeTab& nodes, bool keepChildTM, bool redraw, bool)
{
    // Copy first: deleting a node may change the caller's table through the
    // notifications it sends.
    std::vector<INode*> todo;
    // Null entries, the root and repeated nodes are dropped here, so the count returned covers
    // distinct nodes.
    std::unordered_set<INode*> listed;
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* n = nodes[i];
        if (n && !n->IsRootNode() && listed.insert(n).second)
            todo.push_back(n);
    }
    int deleted = 0;
    for (size_t k = 0; k < todo.size(); ++k) {
        INode* node = todo[k];
        // A node deleted as a side effect of an earlier deletion, or one that
        // is no longer in the scene, is skipped.
        bool inScene = false;
        for (INode* p = node; p; p = p->GetParentNode())
            if (p == m_root)
                inScene = true;
        if (!inScene)
            continue;
        INode* parent = node->GetParentNode();
        // Index 0 is taken each time because attaching a child to the parent removes it from this
        // node and the rest move down. The parent is not null: the root was filtered out above and
        // this node was found below it.
        while (node->NumberOfChildren() > 0)
            parent->AttachChild(node->GetChildNode(0), keepChildTM ? 1 : 0);
        // Must happen before the node is deleted, or m_selection would keep a dangling pointer.
        SelectionRemove(node);
        // Later entries that this deletion frees must not be touched again.
        node->DeleteMe();
        ++deleted;
    }
    if (redraw && deleted)
        RedrawViews(GetTime());
    return deleted;
}

void Interface::DeleteNode(INode* node, BOOL redraw, BOOL overrideSlaves)
{
    INodeTab nodes;
    nodes.Append(1, &node);
    DeleteNodes(nodes, true, redraw != FALSE, overrideSlaves != FALSE);
}

bool Interface::CloneNodes(INodeTab& nodes, const Point3& offset, bool expandHierarchies, CloneType cloneType,
                           INodeTab* resultSource, INodeTab* resultTarget)
{
    // Built without duplicates, since a child may be listed by the caller and found again below
    // its listed parent. Two copies of it would result otherwise.
    INodeTab sources;
    auto add = [&](INode* n) {
        for (int i = 0; i < sources.Count(); ++i)
            if (sources[i] == n)
                return;
        sources.Append(1, &n);
    };
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* n = nodes[i];
        if (!n || n->IsRootNode())
            continue;
        add(n);
        if (expandHierarchies) {
            INodeTab below;
            CollectNodes(n, below);
            for (int k = 0; k < below.Count(); ++k)
                add(below[k]);
        }
    }
    // Leaves before a notification is sent, and the result tables stay untouched.
    if (sources.Count() == 0)
        return false;

    // The notification points at local tables, so listeners may use them only during the
    // broadcast. The copies are filled in for the second one only.
    NodeCloneNotify info;
    info.origNodes = &sources;
    info.cloneType = cloneType;
    BroadcastNotification(NOTIFY_PRE_NODES_CLONED, &info);

    INodeTab copies;
    RemapDir remap;
    for (int i = 0; i < sources.Count(); ++i) {
        INode* src = sources[i];
        INode* copy = cloneType == NODE_COPY ? static_cast<INode*>(src->Clone(remap)) : src->CloneSharingObject(remap);
        // Each copy is attached before the next name is chosen, so the copies get names that
        // differ from one another as well as from the originals.
        CStr name = src->GetName();
        MakeNameUnique(name);
        copy->SetName(name.data());
        INode* parent = src->GetParentNode();
        bool topLevel = true;
        // Copies sit at the same index as their sources, so when the parent was cloned earlier in
        // this loop the copy goes under copies[k]. Otherwise it goes under the parent of the
        // source.
        for (int k = 0; k < i; ++k) {
            if (sources[k] == parent) {
                parent = copies[k];
                topLevel = false;
                break;
            }
        }
        if (!parent)
            parent = GetRootNode();
        parent->AttachChild(copy, 0);
        // Only top-level copies are shifted. A nested copy hangs under one that has moved already,
        // and would get the offset twice.
        if (topLevel) {
            Matrix3 world = src->GetNodeTM(0);
            world.Translate(offset);
            copy->SetNodeTM(0, world);
        }
        copies.Append(1, &copy);
    }
    info.clonedNodes = &copies;
    BroadcastNotification(NOTIFY_POST_NODES_CLONED, &info);
    if (resultSource)
        *resultSource = sources;
    if (resultTarget)
        *resultTarget = copies;
    return true;
}

// Exact, case-sensitive match by a scan of the whole scene. When names repeat, the first node in
// hierarchy order wins; the root is not searched.
INode* Interface::GetINodeByName(const char* name)
{
    if (!name)
        return nullptr;
    INodeTab nodes = AllNodes();
    for (int i = 0; i < nodes.Count(); ++i)
        if (std::string(nodes[i]->GetName()) == name)
            return nodes[i];
    return nullptr;
}

// The caller owns the maker that is returned.
NameMaker* Interface::NewNameMaker(BOOL initFromScene)
{
    auto* maker = new NameMaker();
    if (initFromScene) {
        INodeTab nodes = AllNodes();
        for (int i = 0; i < nodes.Count(); ++i)
            maker->AddName(nodes[i]->GetName());
    }
    return maker;
}

// A free name is left alone, and the name maker, which reads the whole scene, is built only on a
// clash.
void Interface::MakeNameUnique(CStr& name)
{
    if (!GetINodeByName(name.data()))
        return;
    std::unique_ptr<NameMaker> maker(NewNameMaker(TRUE));
    maker->MakeUniqueName(name);
}

void Interface::BindToTarget(INode* node, INode* target)
{
    if (node && target && node != target)
        node->SetTarget(target);
}

void Interface::SelectNode(INode* node, int clearSel)
{
    // Clearing comes before the null check, so SelectNode(nullptr, 1) just empties the selection.
    if (clearSel)
        ClearNodeSelection(FALSE);
    // The Selected test keeps a node from entering the list twice.
    if (!node || node->IsRootNode() || node->Selected())
        return;
    node->SetSelectedFlag(true);
    m_selection.push_back(node);
}

void Interface::DeSelectNode(INode* node)
{
    if (node)
        SelectionRemove(node);
}

void Interface::SelectNodeTab(INodeTab& nodes, BOOL sel, BOOL redraw)
{
    for (int i = 0; i < nodes.Count(); ++i) {
        // Passes 0 for clearSel, or each node would push out the one selected before it.
        if (sel)
            SelectNode(nodes[i], 0);
        else
            DeSelectNode(nodes[i]);
    }
    if (redraw)
        RedrawViews(GetTime());
}

void Interface::ClearNodeSelection(BOOL redraw)
{
    for (INode* n : m_selection)
        n->SetSelectedFlag(false);
    m_selection.clear();
    if (redraw)
        RedrawViews(GetTime());
}

int Interface::GetSelNodeCount()
{
    return static_cast<int>(m_selection.size());
}

// The index follows the order of selection, and removing a node shifts the later ones down.
INode* Interface::GetSelNode(int i)
{
    if (i < 0 || i >= GetSelNodeCount())
        return nullptr;
    return m_selection[static_cast<size_t>(i)];
}

Color Interface::GetUIColor(int which) const
{
    switch (which) {
    case 19: return Color(0.6f, 0.8f, 1.0f);  // helpers and markers
    default: return Color(0.5f, 0.5f, 0.5f);
    }
}

void Interface::RegisterSceneClasses(ClassDirectory& directory)
{
    // AddClass refuses a class it knows already, so this may run often.
    directory.AddClass(GetNodeClassDesc(), "host");
    directory.AddClass(GetMatrixControllerDesc(), "host");
    directory.AddClass(GetWrapperTMControllerDesc(), "host");
    directory.AddClass(GetLayerClassDesc(), "host");
    directory.AddClass(GetLayerManagerClassDesc(), "host");
    directory.AddClass(GetTrackViewNodeClassDesc(), "host");
}

// NEW_KEEP_OBJECTS flattens the tree, NEW_KEEP_HIERARCHY leaves it as it is, and other modes
// replace the scene. The file path is cleared in each case.
void Interface::NewScene(int mode)
{
    BroadcastNotification(NOTIFY_SYSTEM_PRE_NEW, &mode);
    if (mode == NEW_KEEP_OBJECTS || mode == NEW_KEEP_HIERARCHY) {
        if (mode == NEW_KEEP_OBJECTS) {
            INode* root = GetRootNode();
            // The table is taken before the moves, because they change the tree that is being
            // walked. A over B over C ends as three children of the root.
            INodeTab nodes = AllNodes();
            HoldSuspender suspend;
            for (int i = 0; i < nodes.Count(); ++i)
                if (nodes[i]->GetParentNode() != root)
                    root->AttachChild(nodes[i], 1);
        }
        // What came before the new scene cannot be undone into it.
        theHold.ClearUndoBuffer();
    } else {
        DropScene();
        MakeEmptyScene();
    }
    SetCurFilePath({});
    BroadcastNotification(NOTIFY_SYSTEM_POST_NEW, &mode);
}

// Takes the same steps as a full NewScene but sends the reset notifications. The material library
// keeps its contents, as DropScene clears only the scene materials.
void Interface::ResetScene()
{
    BroadcastNotification(NOTIFY_SYSTEM_PRE_RESET);
    DropScene();
    MakeEmptyScene();
    SetCurFilePath({});
    BroadcastNotification(NOTIFY_SYSTEM_POST_RESET);
}

