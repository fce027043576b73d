#pragma once
// Finds the scene's link table: the controller that the table hangs, under
// its own class id, in a node of the host's track-view root. The first
// successful lookup is cached; ForgetLinkTable drops the cache and must be
// called when the table is deleted at shut-down, so that nothing reaches a
// deleted table afterwards. Not guarded (user-interface thread and the
// file-watch thread of a dynamic reload).

class IOrloLinkTable;

// The table, or null while none is in the scene (a null answer is not
// cached).
IOrloLinkTable* GetLinkTable();
void ForgetLinkTable();
