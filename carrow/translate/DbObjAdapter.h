#pragma once
// The one view that filters, sort keys, object tables and translators have
// of a drawing object while it is being linked, whatever the file format.
// The adapter owns the translator attached to it (deleted through its
// DeleteMe): by Close of a format's adapter, by a later SetObjTranslator with
// another translator, or by the destructor. Not shared between threads.

#include "host/Box3.h"
#include "host/CStr.h"
#include "host/Class_ID.h"
#include "host/Point3.h"
#include "host/WStr.h"
#include "win/WinTypes.h"

class DataPacket;
class LinkObjTranslator;
class LinkPropertyFilter;

class DbObjAdapter {
public:
    // The adapter kind.
    enum ObjType : int {
        kEntity = 0,      // any entity not listed below
        kLightBlock = 1,  // a reference to a legacy light block
        kCamera = 2,      // a named view that is not a paper-space view
        kGrid = 3,        // a user coordinate system
        kPoint = 4,       // a point entity
        kTableEntry = 5,  // a material record
        kSun = 6,         // a viewport record (the drawing's sun)
    };

    DbObjAdapter() = default;
    DbObjAdapter(const DbObjAdapter&) = delete;
    DbObjAdapter& operator=(const DbObjAdapter&) = delete;
    virtual ~DbObjAdapter();

    virtual Class_ID ClassID() = 0;
    virtual bool BelongsInCollection() { return true; }
    virtual bool IsType(ObjType type) { return type == kEntity; }
    virtual void SetSpecialFlag(DWORD, bool) {}
    // True when any bit of the mask is set.
    virtual bool SpecialFlagSet(DWORD) { return false; }
    virtual bool HasUniqueId() { return true; }
    virtual CStr UniqueId() { return CStr(); }
    virtual bool HasTypedName() { return true; }
    virtual const WStr& TypedName();
    virtual bool IsClosed() { return false; }
    virtual bool IsAReference() { return false; }
    virtual const WStr& ReferenceName();
    virtual bool IsAReferenceDef() { return false; }
    virtual const WStr& OwnerName();
    // Packed 0x00BBGGRR.
    virtual DWORD WireframeColor() { return 0x808080; }
    // Leaves the box as given.
    virtual void GetBoundBox(Box3&) {}
    virtual Point3 ExtrudeDirection() { return Point3(0.0f, 0.0f, 1.0f); }
    virtual bool NeedsSpecialPacket(LinkPropertyFilter*) { return false; }
    // A new key value that the caller owns, or null.
    virtual DataPacket* GetSpecialPacket();
    // The attached translator when a plug-in translator class supplied it.
    virtual LinkObjTranslator* GetPluginTranslator();
    virtual LinkObjTranslator* GetObjTranslator();
    // Takes the translator over; a different one attached before is deleted.
    virtual void SetObjTranslator(LinkObjTranslator* translator, bool fromPlugin);

protected:
    // Deletes the attached translator and clears the plug-in mark.
    void DropTranslator();

    LinkObjTranslator* m_translator = nullptr;
    bool m_fromPlugin = false;
};
