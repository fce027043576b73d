#pragma once
// One fixed-size value as a chunk of its own, the form the object table and
// its records write their fields in. Reading answers the host's status and
// leaves length checks to the caller, which knows what an old scene may hold.

#include "host/ILoad.h"
#include "host/ISave.h"

template <class T>
IOResult WriteValue(ISave* isave, USHORT id, const T& value)
{
    ULONG written = 0;
    isave->BeginChunk(id);
    const IOResult res = isave->Write(&value, sizeof(T), &written);
    isave->EndChunk();
    return res;
}

template <class T>
IOResult ReadValue(ILoad* iload, T& value)
{
    ULONG read = 0;
    return iload->Read(&value, sizeof(T), &read);
}
