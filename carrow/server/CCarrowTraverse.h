#pragma once
// The walk object that the program hands the client for one table or block
// traversal: the client calls it once per item, and each item is wrapped
// and handed to the program's callback, whose answer (go on or stop) goes
// back as S_OK or S_FALSE. Made as ComObject<CCarrowTraverse<C>> for one
// client call; the callback is not owned and must outlive that call. Holds
// a lock on the module while it lives.
//
// Error codes given to the callback: 16 for an object that no wrapper fits,
// 13 for one that is not of the kind this walk hands out (the wrapper is
// then deleted).

#include "com/ComObject.h"
#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDrawable.h"
#include "server/CarrowInterfaces.h"
#include "plugin/PluginEntry.h"
#include "server/CarrowDocument.h"

#include <memory>

namespace ipc_detail {
inline DrawingObject* ViewFor(DrawingCallbackObject*, DrawingDrawable* d) { return d->asObject(); }
inline DrawingLayerTableRecord* ViewFor(DrawingCallbackLayerRecord*, DrawingDrawable* d)
{
    return d->asLayerTableRecord();
}
inline DrawingUCSTableRecord* ViewFor(DrawingCallbackUCSRecord*, DrawingDrawable* d) { return d->asUCSTableRecord(); }
inline DrawingViewTableRecord* ViewFor(DrawingCallbackViewRecord*, DrawingDrawable* d)
{
    return d->asViewTableRecord();
}
} // namespace ipc_detail

inline constexpr int kTraverseNoWrapper = 16;
inline constexpr int kTraverseWrongKind = 13;

template <class C>
class CCarrowTraverse : public ICarrowTraverse, public ComObjectBase {
public:
    explicit CCarrowTraverse(C* callback) : ComObjectBase(&CarrowComModule()), m_callback(callback) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_ICarrowTraverse, static_cast<ICarrowTraverse*>(this)}});
    }

    HRESULT ProcessError(UINT errorCode) override
    {
        return Answer(m_callback->error(static_cast<int>(errorCode)));
    }

    HRESULT ProcessObject(IUnknown* obj, int nbIds, const GUID* classIds) override
    {
        try {
            std::unique_ptr<DrawingDrawable> wrapper(CCarrowDocument::CreateWrapper(obj, nbIds, classIds));
            if (!wrapper)
                return Answer(m_callback->error(kTraverseNoWrapper));
            auto* view = ipc_detail::ViewFor(m_callback, wrapper.get());
            if (view == nullptr)
                return Answer(m_callback->error(kTraverseWrongKind));
            // The callback takes the wrapper over and closes it.
            wrapper.release();
            return Answer(m_callback->process(view));
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    static HRESULT Answer(bool goOn) { return goOn ? S_OK : S_FALSE; }
    C* m_callback;
};
