#include "translate/LinkObjTranslator.h"

#include "link/CarrowHold.h"

void LinkObjTranslator::DeleteMe()
{
    CarrowHoldSuspender suspend;
    ReferenceTarget::DeleteMe();
}

int LinkObjTranslator::SupportsFormat(int)
{
    return 0;
}

int LinkObjTranslator::CanTranslate(DbObjAdapter*)
{
    return 0;
}

int LinkObjTranslator::CreatesThisType(ReferenceTarget*)
{
    return 0;
}

void LinkObjTranslator::PrepareForNewDrawing() {}
