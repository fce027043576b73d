// Scene files of the core interface: the whole scene saved and loaded back.
#include "host/Interface.h"

#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/LayerManager.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "host/TrackView.h"

namespace {

struct HoldSuspender {
    HoldSuspender() { theHold.Suspend(); }
    ~HoldSuspender() { theHold.Resume(); }
};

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
        if (!root || !root->IsRootNode() || !layers || !trackView) {
            res.ok = false;
            res.error = "the file is not a scene (its top objects are not a root node, layers and a track-view tree)";
            HoldSuspender suspend;
            for (ReferenceTarget* r : res.roots)
                if (r)
                    r->DeleteMe();
        }
    }
    if (res.ok) {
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
