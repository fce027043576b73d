// COM stand-in: the class object that an object map entry serves. It makes
// instances through the entry's instance creator and turns LockServer into
// locks on its module. The factory itself does not lock the module, so a
// registered but unused factory does not keep DllCanUnloadNow at S_FALSE.
#pragma once

#include "com/ComObject.h"

using ComInstanceCreator = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

class ComClassFactory : public IClassFactory, public ComObjectBase
{
public:
    ComClassFactory(ComModule* module, ComInstanceCreator creator);

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT LockServer(BOOL lock) override;

    HRESULT InternalQueryInterface(REFIID iid, void** out);

    // Class-object creator for an object map entry.
    static HRESULT Create(ComModule* module, ComInstanceCreator creator, REFIID iid, void** out);

private:
    ComModule* m_lockedModule;
    ComInstanceCreator m_creator;
};
