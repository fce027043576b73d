#include "server/GetDrawingHost.h"

#include "drawing/inproc/UlvoHost.h"
#include "server/CarrowDocument.h"

namespace {
bool g_hostChecked = false;
DrawingHost* g_override = nullptr;

// Once per period: a client that no longer answers for its shared memory
// with S_OK is taken to be gone and is disconnected, so that the following
// operations fall back to the in-process host.
void CheckClient()
{
    CCarrowDocument* document = CCarrowDocument::Current();
    if (document == nullptr || !document->HasClient())
        return;
    // The document may lose its last outside reference when its client goes.
    auto* unknown = static_cast<ICarrowDocument*>(document);
    unknown->AddRef();
    ICarrowClient* client = document->Client();
    client->AddRef();
    bool noMemory = false;
    const HRESULT hr = AskSharedMemoryName(client, nullptr, &noMemory);
    client->Release();
    // Our own shortage of memory says nothing about the client.
    if (hr != S_OK && !noMemory)
        document->SetClient(nullptr);
    unknown->Release();
}
} // namespace

DrawingHost* GetDrawingHost()
{
    if (!g_hostChecked) {
        CheckClient();
        g_hostChecked = true;
    }
    if (g_override != nullptr)
        return g_override;
    CCarrowDocument* document = CCarrowDocument::Current();
    if (document != nullptr && document->HasClient())
        return document->Host();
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
