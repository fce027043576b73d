/*
 * Keeps a registry of live contexts and forwards matrix and stack calls to the graphics context
 * each one owns. Thickness and colour come from the capture's traits instead, so they do not
 * depend on which context is asked, and they are zero while no traits exist.
 */
#include "drawing/inproc/UlvoContext.h"

#include "drawing/inproc/UlvoCapture.h"
#include "kvdb/KvGiSubEntityTraits.h"

#include <memory>
#include <unordered_map>

namespace {

std::unique_ptr<std::unordered_map<const DrawingContext*, UlvoContext*>> g_contexts;

} // namespace

UlvoContext::UlvoContext()
{
    if (!g_contexts)
        g_contexts = std::make_unique<std::unordered_map<const DrawingContext*, UlvoContext*>>();
    (*g_contexts)[this] = this;
}

UlvoContext::~UlvoContext()
{
    if (g_contexts) {
        g_contexts->erase(this);
        if (g_contexts->empty())
            g_contexts.reset();
    }
}

UlvoContext* UlvoContext::find(const DrawingContext* context)
{
    // The pointer is compared as a key and not dereferenced, so a context of another kind simply
    // is not found.
    if (!g_contexts || context == nullptr)
        return nullptr;
    auto it = g_contexts->find(context);
    return it != g_contexts->end() ? it->second : nullptr;
}

bool UlvoContext::mapExists()
{
    return g_contexts != nullptr;
}

void UlvoContext::popDatabase()
{
    m_graphics.popDatabase();
}

void UlvoContext::popBlockReference()
{
    m_graphics.popBlockReference();
}

bool UlvoContext::transform(KvGeMatrix3d& m)
{
    // On false, m keeps the caller's value.
    if (!m_graphics.hasModelTransform())
        return false;
    m = m_graphics.modelToWorld();
    return true;
}

bool UlvoContext::blockTransform(KvGeMatrix3d& m)
{
    // The model transform decides here too; there is no separate test for the block.
    if (!m_graphics.hasModelTransform())
        return false;
    m = m_graphics.blockTransform();
    return true;
}

double UlvoContext::thickness()
{
    const KvGiSubEntityTraits* traits = UlvoCaptureTraits();
    return traits != nullptr ? traits->thickness() : 0.0;
}

std::uint16_t UlvoContext::colorIndex()
{
    const KvGiSubEntityTraits* traits = UlvoCaptureTraits();
    return traits != nullptr ? traits->color() : 0;
}
