// Services stand-in: the solid-modelling kernel's attribute query and its
// error frame, over the faces the drawing library knows of a solid
// (kvdb/KvBrSolidFaces.h).
//
// A kernel call answers an outcome: ok, or an error number. The error frame
// (api_bb_begin ... api_bb_end) brackets kernel calls: it saves the
// thread's kernel error mark on entry and restores it on exit, and when the
// outermost frame of the thread closes it clears the scratch heap that
// calls inside it used. A call made outside any frame runs in a frame of
// its own. Nothing here throws.
#pragma once

#include <cstddef>

class KvBrKernelEntity;
struct KvBrNamedAttribute;

enum class KernelError : int {
    kNone = 0,
    kNullEntity = 1,
    kNullName = 2,
    kInterrupted = 3,
};

class KernelOutcome {
public:
    KernelOutcome() = default;
    explicit KernelOutcome(KernelError error) : m_error(error) {}

    bool ok() const { return m_error == KernelError::kNone; }
    KernelError error_number() const { return m_error; }

private:
    KernelError m_error = KernelError::kNone;
};

// Finds the named attribute on a kernel entity. Ok with the attribute when
// it is there, ok with null when the entity has none of that name; an
// error for a null entity or name (the attribute is then null).
KernelOutcome api_find_named_attribute(const KvBrKernelEntity* entity, const char* name,
                                       const KvBrNamedAttribute*& attribute);

// Opens an error frame on this thread.
void api_bb_begin();
// Closes the innermost frame (nothing when none is open) and answers the
// result given, unchanged.
KernelOutcome api_bb_end(const KernelOutcome& result);

// The thread's kernel error mark: the error of the last failed kernel call.
KernelError kernelErrorMark();
// How many frames are open on this thread, and how many scratch blocks
// the calls inside them hold.
int kernelFrameDepth();
std::size_t kernelScratchBlocks();
