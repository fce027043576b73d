// Windows stand-in: everything the module calls of the Windows API, in one
// include.
#pragma once

#include "win/WinTypes.h"
#include "win/WinError.h"
#include "win/WinText.h"
#include "win/WinFile.h"
#include "win/WinIni.h"
#include "win/WinThread.h"
#include "win/WinNotify.h"
#include "win/WinMapping.h"
#include "win/WinUser.h"
