#pragma once
// The remote back end's drawing classes as the document's host face makes
// them (RemoteBackEnd): databases, layer records, local contexts and
// contexts around the client's interfaces. Installed by the document
// class's start-up hook at process attach and removed at detach.

class RemoteBackEnd;

// The one instance.
RemoteBackEnd& IPCBackEnd();
// The per-class start-up hook: installs the back end when starting, removes
// it when stopping.
void IPCBackEndObjectMain(bool starting);
