#pragma once
// The remote back end's drawing context: the client keeps the nesting (its
// ICarrowContext) and reports the resulting transform, thickness and colour
// through the local context that the program serves it. Every IPCContext is
// entered in one process-wide registry, so that the wrappers and databases
// can tell a context of this back end from another's and find the client
// context that belongs to it. The registry exists while at least one
// IPCContext does. Plain process-wide state, not locked: contexts are made
// and used on the thread of the drawing walk.

#include "com/ComPtr.h"
#include "drawing/DrawingContext.h"

struct ICarrowContext;
class IPCLocalContext;

class IPCContext : public DrawingContext {
public:
    // Takes its own references on both.
    IPCContext(ICarrowContext* client, IPCLocalContext* local);
    IPCContext(const IPCContext&) = delete;
    IPCContext& operator=(const IPCContext&) = delete;
    ~IPCContext() override;

    void popDatabase() override;
    void popBlockReference() override;
    bool transform(KvGeMatrix3d& m) override;
    bool blockTransform(KvGeMatrix3d& m) override;
    double thickness() override;
    std::uint16_t colorIndex() override;

    ICarrowContext* client() const { return m_client.Get(); }

    // The IPCContext at that address, or null for a context of another back
    // end (or null).
    static IPCContext* Find(const DrawingContext* context);
    static ICarrowContext* ClientContextOf(const DrawingContext* context);
    // Whether the registry exists (it goes with the last context).
    static bool RegistryExists();

private:
    ComPtr<ICarrowContext> m_client;
    IPCLocalContext* m_local;
};
