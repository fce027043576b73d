// Host stand-in: the undo manager's settings, as plug-ins read them
// (getUndoMgr). Its memory limit is the one theHold applies to the undo
// stack, in the units of Hold::Size.
#pragma once

#include <cstddef>

class UndoMgr {
public:
    std::size_t getMaxMem() const;
    void setMaxMem(std::size_t limit);
};

UndoMgr* getUndoMgr();
