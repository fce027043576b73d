/*
 * Adapts the library's table records and dictionary entries to the drawing interfaces. Most calls
 * go straight to the held library object, with ids converted by UlvoId on the way out. The record
 * template supplies the name and dependency answers, and the record classes add what their own
 * kind has. A dictionary entry also carries its name, which it is given at construction, and finds
 * the kind of its object by runtime cast. UlvoStackObject can be put over a wrapper to change what
 * close does.
 */
#pragma once
// The in-process wrappers of symbol-table records and dictionary entries,
// and the stack variants that the table, material and dictionary walks
// build on their own stack: a stack wrapper's close releases the library
// object and leaves the wrapper to the walk, which destroys it after the
// callback (closing what is still open).

#include "drawing/inproc/UlvoWrappers.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbSymbolTable.h"

#include <string>

template <class I, class L> class UlvoSymbolTableRecordT : public UlvoObjectT<I, L> {
public:
    using UlvoObjectT<I, L>::UlvoObjectT;
    // The this-> is required: m_object belongs to a base that depends on the template parameters,
    // and an unqualified name is not looked up there.
    bool isDependent() override { return this->m_object->isDependent(); }
    int getName(const char16_t*& name) override { return this->m_object->getName(name); }
};

using UlvoSymbolTableRecord = UlvoSymbolTableRecordT<DrawingSymbolTableRecord, KvDbSymbolTableRecord>;

class UlvoBlockTableRecord : public UlvoSymbolTableRecordT<DrawingBlockTableRecord, KvDbBlockTableRecord> {
public:
    using UlvoSymbolTableRecordT::UlvoSymbolTableRecordT;
    bool isLayout() override { return m_object->isLayout(); }
    bool isFromExternalReference() override { return m_object->isFromExternalReference(); }
    bool isFromOverlayReference() override { return m_object->isFromOverlayReference(); }
    int xrefStatus() override { return m_object->xrefStatus(); }
    int pathName(const char16_t*& path) override { return m_object->pathName(path); }
    // Asked through the object id, because the answer comes from a static function of the dynamic
    // block class and not from the record.
    bool isDynamicBlock() override { return KvDbDynBlockReference::isDynamicBlock(m_object->objectId()); }
    bool isDynamicBlockOfFirstReference() override;
    // The status of reading the name: a caller must not take a name that
    // could not be read.
    int getEffectiveName(const char16_t*& name) override { return getName(name); }
};

class UlvoLayerTableRecord : public UlvoSymbolTableRecordT<DrawingLayerTableRecord, KvDbLayerTableRecord> {
public:
    using UlvoSymbolTableRecordT::UlvoSymbolTableRecordT;
    int lineWeight() override { return m_object->lineWeight(); }
    bool isOff() override { return m_object->isOff(); }
    bool isFrozen() override { return m_object->isFrozen(); }
    bool isLocked() override { return m_object->isLocked(); }
    // Passes on the index alone; the rest of the record's colour does not reach the caller.
    std::uint16_t colorIndex() override { return m_object->color().colorIndex(); }
    DrawingObjectId materialId() override { return UlvoId(m_object->materialId()); }
    DrawingObjectId objectId() override { return UlvoId(m_object->objectId()); }
};

class UlvoUCSTableRecord : public UlvoSymbolTableRecordT<DrawingUCSTableRecord, KvDbUCSTableRecord> {
public:
    using UlvoSymbolTableRecordT::UlvoSymbolTableRecordT;
    KvGePoint3d origin() override { return m_object->origin(); }
    KvGeVector3d xAxis() override { return m_object->xAxis(); }
    KvGeVector3d yAxis() override { return m_object->yAxis(); }
};

class UlvoViewTableRecord : public UlvoSymbolTableRecordT<DrawingViewTableRecord, KvDbViewTableRecord> {
public:
    using UlvoSymbolTableRecordT::UlvoSymbolTableRecordT;
    KvGeVector3d viewDirection() override { return m_object->viewDirection(); }
    bool perspectiveEnabled() override { return m_object->perspectiveEnabled(); }
    KvGePoint3d target() override { return m_object->target(); }
    double lensLength() override { return m_object->lensLength(); }
    KvGePoint2d centerPoint() override { return m_object->centerPoint(); }
    double height() override { return m_object->height(); }
    double width() override { return m_object->width(); }
    double viewTwist() override { return m_object->viewTwist(); }
    bool frontClipEnabled() override { return m_object->frontClipEnabled(); }
    bool backClipEnabled() override { return m_object->backClipEnabled(); }
    double frontClipDistance() override { return m_object->frontClipDistance(); }
    double backClipDistance() override { return m_object->backClipDistance(); }
    bool isPaperspaceView() override { return m_object->isPaperspaceView(); }
};

class UlvoViewportTableRecord
    : public UlvoSymbolTableRecordT<DrawingViewportTableRecord, KvDbViewportTableRecord> {
public:
    using UlvoSymbolTableRecordT::UlvoSymbolTableRecordT;
    // Defined out of line, unlike the other records here, which add no state to the template and
    // need no destructor of their own.
    ~UlvoViewportTableRecord() override;
    // Opened on the first call (tried again while it fails) and kept.
    KvDbSun* sun() override;
    double latitude() override;
    double longitude() override;
    double northDirection() override;

private:
    KvDbSun* m_sun = nullptr;
};

class UlvoDictionaryEntry : public UlvoObjectT<DrawingDictionaryEntry, KvDbObject> {
public:
    UlvoDictionaryEntry(KvDbObject* object, const char16_t* name);
    // Both kind tests cast anew on each call, and an object of neither kind answers false to both.
    bool isDictionary() override { return KvDbDictionary::cast(m_object) != nullptr; }
    bool isXrecord() override { return KvDbXrecord::cast(m_object) != nullptr; }
    // Nested dictionaries are not walked: a message, and false.
    bool traverse(DrawingCallbackObject& callback) override;
    DrawingResBuffer* xrecordData() override;
    // The pointer leads into m_name, so it is good only while this entry lives; a caller that
    // needs the name after the walk's callback must copy it.
    const char16_t* name() override { return m_hasName ? m_name.c_str() : nullptr; }

private:
    std::u16string m_name;
    // Tells a missing name from an empty one: name() answers null while this is false, and a
    // pointer to the text, even an empty text, once it is true.
    bool m_hasName = false;
};

// Takes over the constructors of W, so a walk builds it with the same arguments as W itself. The
// object must not be deleted, since it lives in the walk's stack frame.
template <class W> class UlvoStackObject : public W {
public:
    using W::W;
    void close() override { this->release(); }
};

using UlvoStackDictionaryEntry = UlvoStackObject<UlvoDictionaryEntry>;
