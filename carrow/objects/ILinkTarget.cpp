/*
 * Finds the link interface of an object, directly or under its modifiers, with null passed through
 * as null.
 */
#include "objects/ILinkTarget.h"

#include "host/Object.h"

ILinkTarget* GetLinkTarget(Animatable* obj)
{
    return obj != nullptr ? static_cast<ILinkTarget*>(obj->GetInterface(I_LINK_TARGET)) : nullptr;
}

ILinkTarget* GetBaseLinkTarget(Object* obj)
{
    return obj != nullptr ? GetLinkTarget(obj->FindBaseObject()) : nullptr;
}
