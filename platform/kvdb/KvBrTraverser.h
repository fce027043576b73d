// Drawing-library boundary representation: the base of the traversers. A
// traverser that was never set, or that has passed the last element, is done.
#pragma once

#include "kvdb/KvStatus.h"

class KvBrTraverser {
public:
    virtual ~KvBrTraverser() = default;

    bool done() const { return m_position >= m_count; }
    // eIteratorDone when already done.
    Kv::ErrorStatus next();
    Kv::ErrorStatus restart();

protected:
    unsigned m_position = 0;
    unsigned m_count = 0;
};
