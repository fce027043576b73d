#pragma once
// The in-process graphics capture's entry and the state of its world draw,
// as the wrappers and contexts of this back end use them: an object drawn
// through DrawingDrawable::worldDraw reaches the sink through
// UlvoCaptureDrawable, and UlvoContext answers thickness and colour from the
// traits of the capture's world draw. Not locked (the thread that reads
// drawings).

class DrawingTransfer;
class KvGiDrawable;
class KvGiSubEntityTraits;

// Lets the drawable draw itself into the sink; the capture's answer.
bool UlvoCaptureDrawable(KvGiDrawable* drawable, DrawingTransfer* transfer);

// The sub-entity traits of the process-wide world draw; null while no world
// draw exists.
KvGiSubEntityTraits* UlvoCaptureTraits();
