#pragma once
// What the document's DrawingHost face needs from the remote back end: the
// drawing classes made around the client's interfaces. The back end installs
// one implementation at start-up (SetRemoteBackEnd); while none is installed
// the document opens nothing remotely (every wrapper "cannot be made").
//
// Every New* call takes its own references on the interfaces it is given;
// the caller keeps and releases its own.

#include "server/CarrowInterfaces.h"

class DrawingContext;
class DrawingDatabase;
class DrawingLayerTableRecord;

class RemoteBackEnd {
public:
    // A new remote database (owned by the caller) around a client database;
    // null when it cannot be made.
    virtual DrawingDatabase* NewDatabase(ICarrowDatabase2* database) = 0;
    // The client database behind db when db is a live remote database; null
    // for any other database (null included). No reference is added.
    virtual ICarrowDatabase2* ClientDatabase(DrawingDatabase* db) = 0;
    // A new remote layer record (ended by its close); null when it cannot be
    // made.
    virtual DrawingLayerTableRecord* NewLayerTableRecord(ICarrowLayerTableRecord* record) = 0;
    // A new local context in its first state (identity matrices, thickness
    // 0, colour index 7, transform not valid), with one reference for the
    // caller; null when it cannot be made.
    virtual ICarrowLocalContext* NewLocalContext() = 0;
    // A new remote context (owned by the caller) pairing the client's
    // context with the local context it reports through; null when it
    // cannot be made.
    virtual DrawingContext* NewContext(ICarrowContext* context, ICarrowLocalContext* local) = 0;

protected:
    ~RemoteBackEnd() = default;
};

// Null until a back end is installed; null uninstalls.
void SetRemoteBackEnd(RemoteBackEnd* backEnd);
RemoteBackEnd* GetRemoteBackEnd();
