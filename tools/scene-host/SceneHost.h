// The host program as a person uses it here:
//
//   scene-host run SCRIPT [options]
//   scene-host attach DRAWING [--save SCENE] [--obj FILE] [--json FILE] [options]
//
// options: --answers FILE   scripted answers for message boxes and dialogs
//          --module PATH    the plug-in module (may be given more than once;
//                           default: lib/libcarrow.so beside the bin/ folder
//                           of the program)
//          --log FILE       the host log (default: scene-host.log in the
//                           host's temporary folder)
//          --home DIR       the root of the host's folders (plug-in settings,
//                           scenes, temporary files); default
//                           $CARROW_HOST_HOME, else carrow-host in the
//                           system's temporary folder
//          --log-level N    log lines echoed to standard error: 0 none,
//                           1 errors, 2 and warnings (default), 3 and
//                           information, 4 and debug
//
// Start-up: host classes, the log, the progress display and the answers are
// set up, every module is loaded (a module that cannot be used is reported
// and left out), the system start-up notification is broadcast, then the
// script runs. Shut-down: the scene is reset, every module is shut down,
// the undo buffer cleared, the main window (with whatever the modules left
// under it) destroyed, and the modules unloaded.
//
// Exit status: 0 when everything ran, 1 when a script line failed (or the
// drawing was not attached), 2 for a usage or start-up error (an unreadable
// script or answers file, a log file that cannot be written).
#pragma once

#include <ostream>

int SceneHostMain(int argc, char** argv, std::ostream& out, std::ostream& err);
