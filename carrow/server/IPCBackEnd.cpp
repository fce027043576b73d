/*
 * Makes the drawing objects that wrap a client's interfaces and plugs their factory in as the
 * program's remote back end. The factory holds no state of its own: it relies on the registry in
 * IPCDatabase and on IPCLocalContext to recognise objects of this back end. Creation failures come
 * back as null instead of exceptions.
 */
#include "server/IPCBackEnd.h"

#include "com/ComObject.h"
#include "server/IPCContext.h"
#include "server/IPCDatabase.h"
#include "server/IPCLocalContext.h"
#include "server/IPCWrappers.h"
#include "server/RemoteBackEnd.h"

#include <new>

namespace {

class Backend final : public RemoteBackEnd {
public:
    DrawingDatabase* NewDatabase(ICarrowDatabase2* database) override
    {
        if (database == nullptr)
            return nullptr;
        // The registries' insertions may run out of memory.
        try {
            return new IPCDatabase(database);
        } catch (...) {
            return nullptr;
        }
    }
    ICarrowDatabase2* ClientDatabase(DrawingDatabase* db) override
    {
        // The lookup yields null for another back end's database. The pointer returned is borrowed
        // from the wrapper, with no reference added for the caller.
        IPCDatabase* found = IPCDatabase::Find(db);
        return found ? found->client() : nullptr;
    }
    DrawingLayerTableRecord* NewLayerTableRecord(ICarrowLayerTableRecord* record) override
    {
        // Starts as null, so a wrap that sets nothing is answered as null.
        DrawingLayerTableRecord* wrapper = nullptr;
        IPCWrapLayerRecord(record, wrapper);
        return wrapper;
    }
    ICarrowLocalContext* NewLocalContext() override
    {
        ComObject<IPCLocalContext>* local = nullptr;
        if (FAILED(ComObject<IPCLocalContext>::CreateInstance(&local)))
            return nullptr;
        return local;
    }
    DrawingContext* NewContext(ICarrowContext* context, ICarrowLocalContext* local) override
    {
        // Only a local context of this back end carries the state the
        // context reads.
        IPCLocalContext* ours = IPCLocalContext::FromInterface(local);
        if (context == nullptr || ours == nullptr)
            return nullptr;
        try {
            return new IPCContext(context, ours);
        } catch (...) {
            return nullptr;
        }
    }
};

} // namespace

RemoteBackEnd& IPCBackEnd()
{
    static Backend backEnd;
    return backEnd;
}

void IPCBackEndObjectMain(bool starting)
{
    // Stopping clears the slot only while it still points to this instance, so a back end
    // installed later by someone else stays in place.
    if (starting)
        SetRemoteBackEnd(&IPCBackEnd());
    else if (GetRemoteBackEnd() == &IPCBackEnd())
        SetRemoteBackEnd(nullptr);
}
