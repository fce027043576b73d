/*
 * Keeps one atomic count; removal is a compare-exchange loop, so racing removes cannot take it
 * below zero.
 */
#include "kvdb/RaskHost.h"

#include <atomic>

namespace {

std::atomic<int> g_references{0};

} // namespace

int RaskHostAddReference()
{
    return ++g_references;
}

int RaskHostRemoveReference()
{
    int current = g_references.load();
    // A failed exchange reloads current, so the zero test runs again on the fresh value.
    while (current > 0 && !g_references.compare_exchange_weak(current, current - 1)) {
    }
    return current > 0 ? current - 1 : 0;
}

int RaskHostReferenceCount()
{
    return g_references.load();
}
