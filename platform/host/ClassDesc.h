// Host stand-in: a class descriptor, through which the host learns a plug-in
// class and creates its objects.
#pragma once

#include "host/Class_ID.h"
#include "win/WinTypes.h"

// Action tables belong to the host's action system.
class ActionTable;

class ClassDesc {
public:
    virtual ~ClassDesc() = default;

    // Public classes appear in the host's creation lists.
    virtual int IsPublic() = 0;
    // A new object of the class; loading is TRUE when the scene loader asks,
    // and the loader then fills the object through its Load. For a reference
    // target class the answer is the object as its Animatable (whose address
    // the loader converts back); null when it cannot be made.
    virtual void* Create(BOOL loading = FALSE) = 0;
    virtual const char* ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual const char* Category() = 0;
    // The scripting name of the class; null when it has none.
    virtual const char* InternalName() { return nullptr; }
    virtual HINSTANCE HInstance() { return nullptr; }
    virtual int NumActionTables() { return 0; }
    virtual ActionTable* GetActionTable(int i);
    // The host resets the scene (fileReset TRUE) or starts up.
    virtual void ResetClassParams(BOOL fileReset);
};
