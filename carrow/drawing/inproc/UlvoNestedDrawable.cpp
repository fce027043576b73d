/*
 * Wraps a drawable for the sink, opening a database object a second time by its id so that the
 * wrapper has an open of its own to close.
 */
#include "drawing/inproc/UlvoNestedDrawable.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/inproc/UlvoClassMapper.h"
#include "kvdb/KvDbObject.h"

std::unique_ptr<DrawingDrawable> UlvoWrapNestedDrawable(KvGiDrawable* drawable)
{
    if (drawable == nullptr)
        return nullptr;
    const KvDbObject* object = KvDbObject::cast(drawable);
    if (object == nullptr)
        return std::unique_ptr<DrawingDrawable>(UlvoClassMapper::wrap(drawable));
    KvDbObject* reopened = nullptr;
    if (kvdbOpenObject(reopened, object->objectId()) != Kv::eOk || reopened == nullptr)
        return nullptr;
    std::unique_ptr<DrawingDrawable> wrapper(UlvoClassMapper::wrap(reopened));
    // With no wrapper to own it, the second open has to be ended here.
    if (!wrapper)
        (void)reopened->close();
    return wrapper;
}
