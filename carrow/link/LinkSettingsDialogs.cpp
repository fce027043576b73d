#include "link/LinkSettingsDialogs.h"

namespace {

LinkSettingsDialogs* g_dialogs = nullptr;

}  // namespace

void SetLinkSettingsDialogs(LinkSettingsDialogs* dialogs)
{
    g_dialogs = dialogs;
}

LinkSettingsDialogs* GetLinkSettingsDialogs()
{
    return g_dialogs;
}
