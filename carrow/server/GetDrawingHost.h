#pragma once
// The single place where the system chooses its drawing back end. While no
// outside client serves drawings, every call answers the in-process host.
// The check flag marks that the connected client was asked, once per
// period, whether it still answers; ResetDrawingHostCheck starts the next
// period (the drawing-file record calls it after each attach or reload).
// Plain process-wide state, not locked.

class DrawingHost;

// Never null.
DrawingHost* GetDrawingHost();
void ResetDrawingHostCheck();
// Whether the current check period has begun.
bool DrawingHostChecked();
