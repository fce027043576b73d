#include "link/LinkSettingsDialogs.h"

#include "settings/LinkSettings.h"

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

bool LinkSettingsDialogs::Filter(const LinkSettings* settings, DbObjAdapter* adapter)
{
    return settings == nullptr || settings->Filter(adapter);
}
