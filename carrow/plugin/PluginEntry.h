#pragma once
// The module's entry into the host: the six plug-in exports, the process
// entry routine and the COM exports that answer the class-object table.
//
// The host calls LibNumberClasses, LibDescription, LibVersion, LibClassDesc
// for every index and LibInitialize, all on its user-interface thread. The
// first LibClassDesc or LibInitialize runs the one-time initialisation: the
// COM class objects are registered (in-process, multiple use), then the
// link table is made and hung into the track view, the start-up
// notification that registers its scene notifications is set, the drawing
// format and the point translator join the format registry, the drawing
// library's host module is referenced and "CarrowMgr" is published. It runs
// once: when the COM registration fails, what was registered is revoked,
// nothing else is made, and that call and every later one answer FALSE.
//
// LibShutdown, only after an initialisation: the link table is deleted (an
// exception is caught and reported to the debug output), the drawing
// library's runtime classes and host-module reference are dropped, and every
// registered class object is revoked, also past one that fails to revoke,
// so nothing registered can reach code that is about to be unloaded.

#include "com/ComModule.h"
#include "win/WinTypes.h"

#include <vector>

class ClassDesc;
class LinkTable;

#define CARROW_EXPORT extern "C" __attribute__((visibility("default")))

CARROW_EXPORT int LibNumberClasses();
CARROW_EXPORT const char* LibDescription();
CARROW_EXPORT ULONG LibVersion();
CARROW_EXPORT ClassDesc* LibClassDesc(int index);
CARROW_EXPORT BOOL LibInitialize();
CARROW_EXPORT BOOL LibShutdown();
CARROW_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
CARROW_EXPORT HRESULT DllCanUnloadNow();
CARROW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);

inline constexpr ULONG kCarrowPluginVersion = 0x27101700u;

// The module handle the entry routine keeps; null before process attach and
// after detach.
HINSTANCE CarrowModuleHandle();
// Whether the one-time initialisation ran (and LibShutdown has not yet).
bool CarrowInitialised();
// The link-table singleton while the module is initialised, else null.
LinkTable* CarrowLinkTable();

// The COM class objects the module registers, in registration order, with
// their cookies. The document server's class belongs here; it joins with the
// server's code, which is not in the module yet, so the table starts empty.
std::vector<ComObjectMapEntry>& CarrowClassObjectTable();
// The COM module: its lock count answers DllCanUnloadNow, its object map is
// the automatic object map registered after the class-object table.
ComModule& CarrowComModule();
