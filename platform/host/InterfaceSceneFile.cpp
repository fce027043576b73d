// Scene files of the core interface: the whole scene saved and loaded back.
#include "host/Interface.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/LayerManager.h"
#include "host/Notify.h"
#include "host/ReferenceSystem.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"

#include <set>

namespace {

struct HoldSuspender {
    HoldSuspender() { theHold.Suspend(); }
    ~HoldSuspender() { theHold.Resume(); }
};

// A scene file is outside input: its references could make a node its own
// ancestor, give a node two parents or a second root, and every walk of the
// hierarchy would then loop. Every node the file holds is reachable from its
// top objects, so all of them are checked.
bool HierarchyIsSound(INode* root, const std::vector<ReferenceTarget*>& tops, std::string& why)
{
    std::set<ReferenceTarget*> seen;
    std::vector<ReferenceTarget*> stack(tops.begin(), tops.end());
    std::vector<INode*> nodes;
    while (!stack.empty()) {
        ReferenceTarget* t = stack.back();
        stack.pop_back();
        if (!t || !seen.insert(t).second)
            continue;
        if (auto* n = dynamic_cast<INode*>(t))
            nodes.push_back(n);
        for (int i = 0; i < t->NumRefs(); ++i)
            stack.push_back(t->GetReference(i));
    }
    for (INode* n : nodes) {
        if (n->IsRootNode() && n != root) {
            why = "the scene holds a second root node";
            return false;
        }
        size_t steps = 0;
        for (INode* p = n->GetParentNode(); p; p = p->GetParentNode()) {
            if (++steps > nodes.size()) {
                why = "a node of the scene is its own ancestor";
                return false;
            }
        }
    }
    std::set<INode*> placed;
    std::vector<INode*> walk{root};
    while (!walk.empty()) {
        INode* n = walk.back();
        walk.pop_back();
        for (int i = 0; i < n->NumberOfChildren(); ++i) {
            INode* child = n->GetChildNode(i);
            if (child->GetParentNode() != n || !placed.insert(child).second) {
                why = "a node of the scene has two parents";
                return false;
            }
            walk.push_back(child);
        }
    }
    return true;
}

} // namespace

bool Interface::SaveScene(const char* path, std::string& error)
{
    GetRootNode();
    RegisterSceneClasses(GetClassDirectory());
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    SceneSaveResult res = SaveSceneFile(path, {m_root, m_layers, m_trackView});
    if (res.ok)
        SetCurFilePath(path ? path : "");
    BroadcastNotification(NOTIFY_FILE_POST_SAVE);
    error = res.error;
    return res.ok;
}

bool Interface::LoadScene(const char* path, std::string& error)
{
    GetRootNode();
    RegisterSceneClasses(GetClassDirectory());
    int openKind = 0;
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN, &openKind);
    SceneLoadResult res = LoadSceneFile(path, GetClassDirectory());

    INode* root = nullptr;
    ILayerManager* layers = nullptr;
    ITrackViewNode* trackView = nullptr;
    if (res.ok) {
        if (res.roots.size() == 3) {
            root = dynamic_cast<INode*>(res.roots[0]);
            layers = dynamic_cast<ILayerManager*>(res.roots[1]);
            trackView = dynamic_cast<ITrackViewNode*>(res.roots[2]);
        }
        std::string why;
        if (!root || !root->IsRootNode() || !layers || !trackView) {
            res.ok = false;
            res.error = "the file is not a scene (its top objects are not a root node, layers and a track-view tree)";
        } else if (!HierarchyIsSound(root, res.roots, why)) {
            res.ok = false;
            res.error = "the scene's node hierarchy is broken: " + why;
        }
        if (!res.ok) {
            // A top object of a damaged file may hold another one, which
            // then goes with it: each is deleted only while it still lives.
            HoldSuspender suspend;
            std::vector<MakerHandle> handles;
            std::set<ReferenceTarget*> distinct;
            for (ReferenceTarget* r : res.roots) {
                if (r && distinct.insert(r).second)
                    handles.push_back(ReferenceSystem::Handle(r));
            }
            for (const MakerHandle& h : handles) {
                if (h.Alive())
                    static_cast<ReferenceTarget*>(h.maker)->DeleteMe();
            }
        }
    }
    if (res.ok) {
        // Every scene has the layer "0"; a file without it gets it back.
        if (!layers->GetLayer("0")) {
            HoldSuspender suspend;
            layers->CreateLayer("0");
        }
        DropScene();
        m_root = root;
        m_layers = layers;
        m_trackView = trackView;
        SetCurFilePath(path ? path : "");
    }
    error = res.error;
    // The open notifications come in pairs, so plug-ins that emptied their
    // state before the load put it back over the scene that is there now.
    BroadcastNotification(NOTIFY_FILE_POST_OPEN, &openKind);
    return res.ok;
}
