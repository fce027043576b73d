#pragma once
// The module's levelled log: "Carrow: " and the formatted text (cut to 511
// characters) go to the host's system log as one entry of the given type,
// without a dialog. The formatted text is written as it stands, so a percent
// sign in a file name reaches the log unchanged. Without a host log nothing
// is written. Any thread.

#include "win/WinTypes.h"

void LogMessage(DWORD type, const char* format, ...) __attribute__((format(printf, 2, 3)));
