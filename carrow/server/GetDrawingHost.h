#pragma once
// The single place where the system chooses its drawing back end: the
// current document's host face while an outside client is connected to it,
// otherwise the in-process host. The check flag marks that the connected
// client was asked, once per period, whether it still answers (a client
// that does not is disconnected); ResetDrawingHostCheck starts the next
// period (the drawing-file record calls it after each attach or reload).
// The choice itself is made on every call. Plain process-wide state, not
// locked.

class DrawingHost;

// Never null.
DrawingHost* GetDrawingHost();
// Serves the following operations from host (another back end standing in
// for a connected client, or a test's double); null goes back to the
// in-process host.
void SetDrawingHostOverride(DrawingHost* host);
void ResetDrawingHostCheck();
// Whether the current check period has begun.
bool DrawingHostChecked();
