#include "server/GetDrawingHost.h"

#include "drawing/inproc/UlvoHost.h"

namespace {
bool g_hostChecked = false;
} // namespace

DrawingHost* GetDrawingHost()
{
    // A connected client would be asked here whether it still answers; with
    // none connected the period only begins.
    g_hostChecked = true;
    return &UlvoHost::instance();
}

void ResetDrawingHostCheck()
{
    g_hostChecked = false;
}

bool DrawingHostChecked()
{
    return g_hostChecked;
}
