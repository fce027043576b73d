#pragma once
// How a link record reaches the settings dialogs and the partial-reload
// table of a link's settings, which the settings user interface supplies.
// The module hands the dialogs over once at start-up; until then no dialog
// is shown (the settings are used as read from the preset or ini section,
// as when the option word skips the dialog) and no reload is partial.

class DbObjAdapter;
class LinkFilterList;
class LinkSettings;
class LinkTableRecord;

class LinkSettingsDialogs {
public:
    // Edits settings (a copy the record made) in the dialog of mode (0
    // attach, 1 reload, 3 import); true when the user accepted.
    virtual bool EditSettings(LinkSettings* settings, LinkTableRecord* record, LinkFilterList* filters, int mode,
                              int& dialogValue, const char* displayName) = 0;
    // The settings ask for a partial reload / name at least one object to
    // reload. The base asks the settings (null settings: no partial reload,
    // something to reload).
    virtual bool IsPartialReload(const LinkSettings* settings);
    virtual bool AnyObjectToReload(const LinkSettings* settings);
    // Drops the settings' partial-reload table (the base: the settings'
    // DeleteFilterTable).
    virtual void DeleteFilterTable(LinkSettings* settings);
    // Whether the entity takes part in the pass: every entity does unless a
    // partial reload's table names the objects to reload. The base asks the
    // settings (LinkSettings::Filter); null settings let everything pass.
    virtual bool Filter(const LinkSettings* settings, DbObjAdapter* adapter);

protected:
    ~LinkSettingsDialogs() = default;
};

void SetLinkSettingsDialogs(LinkSettingsDialogs* dialogs);
LinkSettingsDialogs* GetLinkSettingsDialogs();
