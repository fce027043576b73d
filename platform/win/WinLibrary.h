// Windows stand-in: what a library's entry routine is told and may ask of
// the loader. The loader calls the entry routine with the reasons below;
// here the host program is the loader (it calls DllMain itself after
// dlopen), and it sends no thread notifications at all, so switching them
// off succeeds for every module handle and changes nothing.
#pragma once

#include "win/WinTypes.h"

#define DLL_PROCESS_DETACH 0u
#define DLL_PROCESS_ATTACH 1u
#define DLL_THREAD_ATTACH 2u
#define DLL_THREAD_DETACH 3u

// FALSE with ERROR_INVALID_HANDLE for a null module, else TRUE.
BOOL DisableThreadLibraryCalls(HMODULE module);
