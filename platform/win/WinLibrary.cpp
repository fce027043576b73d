/*
 * Tests the handle for null only; it is not looked up.
 */
#include "win/WinLibrary.h"

#include "win/WinError.h"

BOOL DisableThreadLibraryCalls(HMODULE module)
{
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
