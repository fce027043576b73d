// Drawing-library stand-in: the library's host module, which keeps the
// library loaded while a client holds a reference on it. The library is part
// of this process for its whole life, so what remains is the count itself:
// a client that takes a reference must drop it again, and tests read the
// count to see that it did. Any thread.
#pragma once

// Each answers the count after the call; a remove at 0 leaves it at 0.
int RaskHostAddReference();
int RaskHostRemoveReference();
int RaskHostReferenceCount();
