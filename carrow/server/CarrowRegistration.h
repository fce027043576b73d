#pragma once
// The module's self-registration exports: the document class (registry
// script 102) and the type library, in the process registry.

#include "plugin/PluginEntry.h"

#include <string>

CARROW_EXPORT HRESULT DllRegisterServer();
CARROW_EXPORT HRESULT DllUnregisterServer();

// The path of the file the module was loaded from; empty when it cannot be
// told.
std::string CarrowModulePath();
