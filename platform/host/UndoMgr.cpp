/*
 * Forwards the memory limit to theHold and keeps no copy that could differ.
 */
#include "host/UndoMgr.h"

#include "host/Hold.h"

std::size_t UndoMgr::getMaxMem() const
{
    return theHold.GetMaxMem();
}

void UndoMgr::setMaxMem(std::size_t limit)
{
    theHold.SetMaxMem(limit);
}

UndoMgr* getUndoMgr()
{
    static UndoMgr manager;
    return &manager;
}
