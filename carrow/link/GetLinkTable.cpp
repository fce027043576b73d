#include "link/GetLinkTable.h"

#include "host/Control.h"
#include "host/Interface.h"
#include "host/TrackView.h"
#include "link/IOrloLinkTable.h"

namespace {

IOrloLinkTable* g_linkTable = nullptr;

}  // namespace

IOrloLinkTable* GetLinkTable()
{
    if (g_linkTable != nullptr)
        return g_linkTable;
    Interface* ip = GetCOREInterface();
    if (ip == nullptr)
        return nullptr;
    ITrackViewNode* root = ip->GetTrackViewRootNode();
    if (root == nullptr)
        return nullptr;
    const int item = root->FindItem(kLinkTableClassId);
    if (item < 0)
        return nullptr;
    ITrackViewNode* node = root->GetNode(item);
    if (node == nullptr)
        return nullptr;
    const int controllerItem = node->FindItem(kLinkTableClassId);
    if (controllerItem < 0)
        return nullptr;
    Control* controller = node->GetController(controllerItem);
    if (controller == nullptr)
        return nullptr;
    auto* table = static_cast<IOrloLinkTable*>(controller->GetInterface(kOrloLinkTableInterfaceId));
    if (table != nullptr)
        g_linkTable = table;
    return table;
}

void ForgetLinkTable()
{
    g_linkTable = nullptr;
}
