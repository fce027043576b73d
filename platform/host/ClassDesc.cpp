/*
 * Supplies defaults for descriptors with no action tables or parameters to reset.
 */
#include "host/ClassDesc.h"

ActionTable* ClassDesc::GetActionTable(int)
{
    return nullptr;
}

void ClassDesc::ResetClassParams(BOOL) {}
