#pragma once
// One linked file of the scene's link table. Format factories create the
// record of their format through the host's class directory; the link table
// then initialises it.

#include "host/ReferenceTarget.h"

class LinkTableRecord : public ReferenceTarget {};
