#pragma once
// Receives the drawing library's error texts of walks and failed opens.
// They are diagnostics for a developer's debugger only: nothing is written
// anywhere, and the arguments are not even formatted.

void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
