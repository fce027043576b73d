/*
 * Keeps one process-wide opener pointer that is borrowed, never deleted, and may be null.
 */
#include "link/DrawingFileOpener.h"

namespace {

DrawingFileOpener* g_opener = nullptr;

}  // namespace

void SetDrawingFileOpener(DrawingFileOpener* opener)
{
    g_opener = opener;
}

DrawingFileOpener* GetDrawingFileOpener()
{
    return g_opener;
}
