// Host stand-in: the root of the interfaces that an animatable hands out by
// Interface_ID (function-published interfaces, the host's core interfaces).
// An interface handed out by GetInterface stays owned by the object that
// answers it.
#pragma once

#include "host/Class_ID.h"

class BaseInterface {
public:
    virtual ~BaseInterface() = default;
    virtual Interface_ID GetID() { return Interface_ID(0, 0); }
};
