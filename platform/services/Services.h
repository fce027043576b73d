// Services stand-in: start-up and shut-down of the outside services that the
// module creates through COM: the XML document (program id
// "Msxml2.DOMDocument") and the coordinate-system service with its geometry
// objects. Nothing is registered by static construction: the host (or a
// test) calls StartServices once before the module asks for them.
//
// StartServices registers every class object in-process for multiple use and
// maps the program id to the document's class id in the process registry
// (memory only: it is not committed to the registry file). A second call
// answers S_FALSE and does nothing. On a failure everything registered so
// far is revoked again and the failure is answered. StopServices revokes
// the class objects and removes the program id.
#pragma once

#include "com/HResult.h"

class ComModule;

HRESULT StartServices();
HRESULT StopServices();

// The services' own module: its lock count says whether any service object
// is still alive.
ComModule& ServicesModule();
