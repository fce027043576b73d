// COM stand-in: registration of a type library in the process registry
// (ComRegistry). There is no type-library loader here: what registration
// keeps is what a client looks up, under
// HKEY_CLASSES_ROOT\TypeLib\{libid}\<major>.<minor> (the help string as the
// default value, FLAGS, HELPDIR, and <locale in hex>\win64 or \win32 holding
// the library's path). Both calls commit a bound registry; a failed commit
// undoes the change and answers REGDB_E_WRITEREGDB.
#pragma once

#include "com/Guid.h"
#include "com/Variant.h"

#include <string>

enum SYSKIND : int {
    SYS_WIN16 = 0,
    SYS_WIN32 = 1,
    SYS_MAC = 2,
    SYS_WIN64 = 3,
};

struct TypeLibraryRegistration
{
    GUID libid = GUID_NULL;
    WORD major = 0;
    WORD minor = 0;
    LCID locale = 0;
    SYSKIND kind = SYS_WIN64;
    std::string helpString;
    std::string path; // the module that holds the library
    std::string helpDirectory;
};

// E_INVALIDARG for an empty path or a kind other than SYS_WIN32 and SYS_WIN64.
HRESULT RegisterTypeLibrary(const TypeLibraryRegistration& library);
// Removes that version's registration, and the library's key when no other
// version is left. S_OK also when it was not registered.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID locale, SYSKIND kind);
