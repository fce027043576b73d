#pragma once
// The action items of the link table's class descriptor. The descriptor
// reports one table to the host: "CarrowActionTable" (id 0x2de5363d) with
// action 106, which shows the utility panel when it is hidden and hides it
// when it is shown, checked while it is visible. For index 1 it also hands
// out the table of the link actions (id 0x2de5363e, actions 101 to 105:
// reload, reload geometry only, bind, and the two material option bits of
// reloads), which the host never asks for because only one table is
// reported.
//
// Tables are new objects with their callback set; the receiver (the host's
// action manager) owns them and must drop them before the module unloads.
// User-interface thread.

#include "host/ActionTable.h"

class ClassDesc;

inline constexpr ActionTableId kCarrowManagerActionTableId = 0x2de5363d;
inline constexpr ActionTableId kCarrowLinkActionTableId = 0x2de5363e;

inline constexpr int kActionToggleManager = 106;
inline constexpr int kActionReload = 101;
inline constexpr int kActionReloadGeometryOnly = 102;
inline constexpr int kActionBind = 103;
inline constexpr int kActionUseSceneMtlDefs = 104;
inline constexpr int kActionUseSceneMtlAssignments = 105;

// Index 0: the manager table, 1: the link table; null otherwise.
ActionTable* NewCarrowActionTable(int index);

// The link table's descriptor as the class list hands it out: its own
// answers, with the action tables above.
ClassDesc* GetLinkTableDescWithActions();
