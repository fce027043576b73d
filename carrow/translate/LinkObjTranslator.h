#pragma once
// The translator interface: a translator makes or updates the scene object of
// one drawing object. Translators are host plug-in classes (super class
// REF_TARGET_CLASS_ID) created through their class descriptor, so another
// plug-in module may add its own through the format registry.
//
// The registry relies on the questions below; every base answer is 0.
// DeleteMe deletes the translator through the host's reference deletion with
// undo recording suspended, so dropping a translator never reaches the undo
// stack.

#include "host/ReferenceTarget.h"

class DbObjAdapter;

class LinkObjTranslator : public ReferenceTarget {
public:
    virtual void DeleteMe();
    // Non-zero when the translator serves that format code.
    virtual int SupportsFormat(int formatCode);
    // Non-zero when the translator can translate the adapter's object.
    virtual int CanTranslate(DbObjAdapter* adapter);
    // Non-zero when the scene object is of the kind the translator makes.
    virtual int CreatesThisType(ReferenceTarget* object);
    // Called on one instance of every registered translator class before each
    // drawing is opened, to drop state kept between drawings.
    virtual void PrepareForNewDrawing();
};
