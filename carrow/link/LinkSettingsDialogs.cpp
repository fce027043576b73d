/*
 * Holds the one pointer through which link records reach the settings dialogs, and gives the base
 * answers, which pass each question on to the settings when there are any.
 */
#include "link/LinkSettingsDialogs.h"

#include "settings/LinkSettings.h"

namespace {

LinkSettingsDialogs* g_dialogs = nullptr;

}  // namespace

void SetLinkSettingsDialogs(LinkSettingsDialogs* dialogs)
{
    // Only the pointer is kept. The protected destructor prevents deletion through it, so the
    // caller still owns the object.
    g_dialogs = dialogs;
}

LinkSettingsDialogs* GetLinkSettingsDialogs()
{
    return g_dialogs;
}

bool LinkSettingsDialogs::IsPartialReload(const LinkSettings* settings)
{
    return settings != nullptr && settings->IsPartialReload();
}

bool LinkSettingsDialogs::AnyObjectToReload(const LinkSettings* settings)
{
    return settings == nullptr || settings->AnyObjectToReload();
}

void LinkSettingsDialogs::DeleteFilterTable(LinkSettings* settings)
{
    if (settings != nullptr)
        settings->DeleteFilterTable();
}

bool LinkSettingsDialogs::Filter(const LinkSettings* settings, DbObjAdapter* adapter)
{
    return settings == nullptr || settings->Filter(adapter);
}
