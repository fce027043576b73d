#include "server/RemoteBackEnd.h"

namespace {
RemoteBackEnd* g_backEnd = nullptr;
} // namespace

void SetRemoteBackEnd(RemoteBackEnd* backEnd)
{
    g_backEnd = backEnd;
}

RemoteBackEnd* GetRemoteBackEnd()
{
    return g_backEnd;
}
