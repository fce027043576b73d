/*
 * Forwards the pops of a drawing walk to the client's context and reads the resulting state back
 * from the local context the client reports into. Each object enters its own address in a shared
 * map on construction and leaves it on destruction, which is how a plain DrawingContext pointer is
 * traced back to its client context.
 */
#include "server/IPCContext.h"

#include "server/CarrowInterfaces.h"
#include "server/IPCLocalContext.h"

#include <map>
#include <memory>

namespace {
std::unique_ptr<std::map<const DrawingContext*, IPCContext*>> g_contexts;
} // namespace

IPCContext::IPCContext(ICarrowContext* client, IPCLocalContext* local) : m_client(client), m_local(local)
{
    if (m_local)
        m_local->AddRef();
    if (!g_contexts)
        g_contexts = std::make_unique<std::map<const DrawingContext*, IPCContext*>>();
    (*g_contexts)[this] = this;
}

IPCContext::~IPCContext()
{
    if (g_contexts) {
        // Erased first, so Find can't return an object that is being torn down. Dropping the empty
        // map is what makes RegistryExists answer false again.
        g_contexts->erase(this);
        if (g_contexts->empty())
            g_contexts.reset();
    }
    if (m_local)
        m_local->Release();
    m_client.Reset();
}

void IPCContext::popDatabase()
{
    if (m_client)
        m_client->PopDatabase();
}

void IPCContext::popBlockReference()
{
    if (m_client)
        m_client->PopBlockReference();
}

bool IPCContext::transform(KvGeMatrix3d& m)
{
    return m_local != nullptr && m_local->transform(m);
}

bool IPCContext::blockTransform(KvGeMatrix3d& m)
{
    return m_local != nullptr && m_local->blockTransform(m);
}

double IPCContext::thickness()
{
    return m_local ? m_local->thickness() : 0.0;
}

std::uint16_t IPCContext::colorIndex()
{
    // Without a local context the answer is 7, the same index a fresh IPCLocalContext reports.
    return m_local ? m_local->colorIndex() : 7;
}

IPCContext* IPCContext::Find(const DrawingContext* context)
{
    if (context == nullptr || !g_contexts)
        return nullptr;
    // The address is only compared, never dereferenced, so a context of any other class can be
    // passed in.
    const auto it = g_contexts->find(context);
    return it == g_contexts->end() ? nullptr : it->second;
}

ICarrowContext* IPCContext::ClientContextOf(const DrawingContext* context)
{
    IPCContext* found = Find(context);
    return found ? found->client() : nullptr;
}

bool IPCContext::RegistryExists()
{
    return g_contexts != nullptr;
}
