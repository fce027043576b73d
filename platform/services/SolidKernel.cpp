/*
 * Looks up named attributes on kernel entities inside nested error frames, with all bookkeeping
 * kept per thread so that no locking is needed. Opening a frame saves the error mark, a failing
 * call overwrites it, and closing puts the saved one back.
 */
#include "services/SolidKernel.h"

#include "kvdb/KvBrSolidFaces.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct KernelThreadState {
    int depth = 0;
    KernelError mark = KernelError::kNone;
    // One entry for each open frame, so its size equals depth.
    std::vector<KernelError> savedMarks;
    std::vector<std::unique_ptr<char[]>> scratch;
};

KernelThreadState& state()
{
    thread_local KernelThreadState s;
    return s;
}

// The kernel copies names it looks up into its scratch heap, which lives
// until the outermost frame closes.
const char* scratchCopy(const char* text)
{
    std::size_t n = std::strlen(text) + 1;
    auto block = std::make_unique<char[]>(n);
    std::memcpy(block.get(), text, n);
    // Only the owning pointer moves when the vector grows, so addresses handed out earlier stay
    // valid.
    state().scratch.push_back(std::move(block));
    return state().scratch.back().get();
}

KernelOutcome fail(KernelError error)
{
    state().mark = error;
    return KernelOutcome(error);
}

} // namespace

void api_bb_begin()
{
    KernelThreadState& s = state();
    s.savedMarks.push_back(s.mark);
    ++s.depth;
}

KernelOutcome api_bb_end(const KernelOutcome& result)
{
    KernelThreadState& s = state();
    if (s.depth == 0)
        return result;
    --s.depth;
    s.mark = s.savedMarks.back();
    s.savedMarks.pop_back();
    if (s.depth == 0)
        s.scratch.clear();
    return result;
}

KernelOutcome api_find_named_attribute(const KvBrKernelEntity* entity, const char* name,
                                       const KvBrNamedAttribute*& attribute)
{
    attribute = nullptr;
    // Without an open frame the call brackets itself, so a failure's mark is already restored on
    // return and only the outcome carries the error.
    const bool ownFrame = state().depth == 0;
    if (ownFrame)
        api_bb_begin();
    KernelOutcome result;
    if (!entity)
        result = fail(KernelError::kNullEntity);
    else if (!name)
        result = fail(KernelError::kNullName);
    else
        attribute = entity->findNamed(scratchCopy(name));
    if (ownFrame)
        return api_bb_end(result);
    return result;
}

KernelError kernelErrorMark() { return state().mark; }
int kernelFrameDepth() { return state().depth; }
std::size_t kernelScratchBlocks() { return state().scratch.size(); }
