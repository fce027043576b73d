/*
 * Drops each trace call, though callers still evaluate the arguments they pass.
 */
#include "link/DebugTrace.h"

void DebugTrace(const char*, ...) {}
