#include "server/GetDrawingHost.h"

#include "drawing/inproc/UlvoHost.h"

namespace {
bool g_hostChecked = false;
DrawingHost* g_override = nullptr;
} // namespace

DrawingHost* GetDrawingHost()
{
    // A connected client would be asked here whether it still answers; with
    // none connected the period only begins.
    g_hostChecked = true;
    if (g_override != nullptr)
        return g_override;
    return &UlvoHost::instance();
}

void SetDrawingHostOverride(DrawingHost* host)
{
    g_override = host;
}

void ResetDrawingHostCheck()
{
    g_hostChecked = false;
}

bool DrawingHostChecked()
{
    return g_hostChecked;
}
