// Drawing-library stand-in: symbol tables (block, layer, linetype, text
// style, UCS, view, viewport, registered application, dimension style) and
// their records. Names are compared without regard to case. Iterators go in
// file order and skip erased records unless asked not to.
#pragma once

#include "kvdb/KvCmColor.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint2d.h"

#include <string>
#include <vector>

// Base of the records that a symbol table lists. It holds the name by which KvDbSymbolTable::getAt
// finds the record and the flag word whose bits 16 and 32 mean the same for each record type,
// while derived types give the low bits their own meaning.
class KvDbSymbolTableRecord : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbSymbolTableRecord);
    KVDB_FILER_ACCESS;

public:
    // The record's name, valid while the record lives.
    Kv::ErrorStatus getName(const char16_t*& name) const;
    // A copy in a new buffer that the caller releases with kvutDelBuffer.
    Kv::ErrorStatus getName(char16_t*& name) const;
    // Lookup folds case through dxfNameKey, but this returns the name as stored, so comparing it
    // directly with == is stricter than getAt.
    const std::u16string& name() const { return m_name; }
    // The record comes from an external reference (its name is "xref|name").
    bool isDependent() const { return (m_flags & 16) != 0; }
    // Independent of isDependent(): flags of 48 (16 + 32) answer true to both, flags of 16 only to
    // isDependent().
    bool isResolved() const { return (m_flags & 32) != 0; }
    int flags() const { return m_flags; }

protected:
    std::u16string m_name;
    // Bit 1 is read as frozen by a layer, as shape file by a text style and as paper space by a
    // view, so test it through the derived class.
    int m_flags = 0;
};

class KvDbBlockTableRecordIterator;

// A block definition: its base point, the entities it contains and the references that insert it.
// Entities are held as ids, not pointers, so a caller walks them with an iterator or entityIds()
// and opens each one it wants to read.
class KvDbBlockTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbBlockTableRecord);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& origin() const { return m_origin; }
    // Either sign is enough, a linked layout object or the flag set by name, so a block can be a
    // layout while getLayoutId() is still null.
    bool isLayout() const { return !m_layout.isNull() || m_isLayoutByName; }
    KvDbObjectId getLayoutId() const { return m_layout; }
    // These four bits come from m_blockFlags, not from the m_flags word of the base class. A value
    // of 6 (2 + 4) means a block with attribute definitions that comes from an external reference.
    bool isAnonymous() const { return (m_blockFlags & 1) != 0; }
    bool hasAttributeDefinitions() const { return (m_blockFlags & 2) != 0; }
    bool isFromExternalReference() const { return (m_blockFlags & 4) != 0; }
    bool isFromOverlayReference() const { return (m_blockFlags & 8) != 0; }
    KvDb::XrefStatus xrefStatus() const;
    // The external reference's path as the drawing gives it.
    Kv::ErrorStatus pathName(const char16_t*& path) const;
    // Makes a new buffer through kvutNewString, which the caller releases as for getName; the
    // const overload above points into the record instead. The type of the caller's pointer picks
    // the overload.
    Kv::ErrorStatus pathName(char16_t*& path) const;
    const char16_t* comments() const { return m_description.c_str(); }
    // A new iterator over the block's entities (erased ones skipped unless
    // asked), owned by the caller; null when memory runs out.
    Kv::ErrorStatus newIterator(KvDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                bool skipDeleted = true) const;
    // The block references that insert this block directly (only direct ones; nested
    // references are not followed). The caller owns the array.
    Kv::ErrorStatus getBlockReferenceIds(std::vector<KvDbObjectId>& ids, bool directOnly = true,
                                         bool forceValidity = false) const;
    // The raw list, with erased entities still in it, unlike the default iterator. The reference
    // is valid while the record lives, and a change to the list invalidates its iterators.
    const std::vector<KvDbObjectId>& entityIds() const { return m_entities; }
    // The block's insertion units (the block record's group 70), 0 unset.
    int blockInsertUnits() const { return m_insertUnits; }
    // The record defines a dynamic block.
    bool isDynamicDefinition() const { return m_dynamic; }
    // For an anonymous copy that draws a dynamic block: the definition's record.
    KvDbObjectId dynamicBlockSource() const { return m_dynamicSource; }

private:
    friend class KvDbDatabase;
    friend class KvDbBlockTableRecordIterator;
    KvGePoint3d m_origin;
    KvDbObjectId m_layout;
    std::u16string m_path, m_description;
    std::vector<KvDbObjectId> m_entities;
    // Ids of the references that insert this block; getBlockReferenceIds filters out the erased
    // ones when it is called, so entries need not be removed on erase.
    std::vector<KvDbObjectId> m_references;
    int m_blockFlags = 0;
    int m_insertUnits = 0;
    bool m_isLayoutByName = false;
    bool m_dynamic = false;
    KvDbObjectId m_dynamicSource;
    bool m_sawBlockEntity = false;
    // Read through xrefStatus(), which reports it only when the external reference bit is set.
    KvDb::XrefStatus m_xrefStatus = KvDb::kXrfNotAnXref;
};

// A forward cursor over one block's entities. The usual loop is newIterator, then while !done():
// getEntityId, step; the caller deletes the iterator at the end. It cannot be copied, and it
// points at the record, so it must not be used after the database that owns the record is gone.
class KvDbBlockTableRecordIterator {
public:
    KvDbBlockTableRecordIterator(const KvDbBlockTableRecordIterator&) = delete;
    KvDbBlockTableRecordIterator& operator=(const KvDbBlockTableRecordIterator&) = delete;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Kv::ErrorStatus getEntityId(KvDbObjectId& id) const;

private:
    friend class KvDbBlockTableRecord;
    // Private, so iterators come from newIterator, which calls start() before handing one out.
    KvDbBlockTableRecordIterator(const KvDbBlockTableRecord* rec, bool skip) : m_record(rec), m_skip(skip) {}
    void skip();
    const KvDbBlockTableRecord* m_record;
    // An index rather than a vector iterator, so entities appended during a walk do not invalidate
    // it; they are visited in turn. done() means that it has reached the size.
    std::size_t m_pos = 0;
    bool m_skip = true;
};

// A layer's display properties. Frozen and locked are bits of the shared flag word, while off and
// plottable are separate fields, so the four states are independent of each other.
class KvDbLayerTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbLayerTableRecord);
    KVDB_FILER_ACCESS;

public:
    // Flags of 5 (1 + 4) mean frozen and locked; flags of 20 (4 + 16) mean locked and from an
    // external reference.
    bool isFrozen() const { return (m_flags & 1) != 0; }
    bool isLocked() const { return (m_flags & 4) != 0; }
    // A layer is off when the file gives its colour negative.
    bool isOff() const { return m_off; }
    bool isPlottable() const { return m_plottable; }
    const KvCmColor& color() const { return m_color; }
    // Linetype and material are ids that may be null; the caller opens them with kvdbOpenObject,
    // which answers eNullObjectId in that case.
    KvDbObjectId linetypeObjectId() const { return m_linetype; }
    KvDb::LineWeight lineWeight() const { return static_cast<KvDb::LineWeight>(m_lineWeight); }
    KvDbObjectId materialId() const { return m_material; }

private:
    KvCmColor m_color;
    KvDbObjectId m_linetype, m_material;
    // Kept in 16 bits and cast to the enum on reading; the default makes a new layer use the
    // default line weight until a value is stored.
    std::int16_t m_lineWeight = KvDb::kLnWtByLwDefault;
    bool m_off = false, m_plottable = true;
};

// A line pattern as a list of dash lengths. An empty list, as in a new record, gives numDashes()
// of 0.
class KvDbLinetypeTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbLinetypeTableRecord);
    KVDB_FILER_ACCESS;

public:
    const char16_t* comments() const { return m_description.c_str(); }
    double patternLength() const { return m_length; }
    int numDashes() const { return static_cast<int>(m_dashes.size()); }
    // An index outside the list gives 0.0 instead of reading past the vector. With 2 dashes,
    // indexes 0 and 1 return stored values, while -1 and 2 return 0.0. Since a stored length can
    // be 0.0 as well, use numDashes() to tell the cases apart.
    double dashLengthAt(int i) const { return i >= 0 && i < numDashes() ? m_dashes[i] : 0.0; }

private:
    std::u16string m_description;
    double m_length = 0.0;
    std::vector<double> m_dashes;
};

// A text style: the font file names and the numbers applied to text drawn with it.
class KvDbTextStyleTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbTextStyleTableRecord);
    KVDB_FILER_ACCESS;

public:
    double textSize() const { return m_height; }
    double xScale() const { return m_width; }
    double obliquingAngle() const { return m_oblique; }
    // This and bigFontFileName() return an empty string, never null, when no name is stored, so
    // test the first character rather than the pointer.
    const char16_t* fileName() const { return m_font.c_str(); }
    const char16_t* bigFontFileName() const { return m_bigFont.c_str(); }
    bool isShapeFile() const { return (m_flags & 1) != 0; }

private:
    // The width factor starts at 1.0, which leaves text unscaled; the height and slant start at
    // 0.0.
    double m_height = 0.0, m_width = 1.0, m_oblique = 0.0, m_lastHeight = 0.0;
    int m_generation = 0;
    std::u16string m_font, m_bigFont;
};

// A named coordinate system given by its origin and two axes. The third axis is not stored; a
// caller gets it as the cross product of X and Y, in that order for a right-handed system.
class KvDbUCSTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbUCSTableRecord);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint3d& origin() const { return m_origin; }
    const KvGeVector3d& xAxis() const { return m_xAxis; }
    const KvGeVector3d& yAxis() const { return m_yAxis; }

private:
    KvGePoint3d m_origin;
    // The defaults line up with the world axes, so a record without axis values still gives usable
    // directions.
    KvGeVector3d m_xAxis = KvGeVector3d::kXAxis, m_yAxis = KvGeVector3d::kYAxis;
};

// What views and viewports share: the view's direction, target, lens and clipping.
class KvDbAbstractViewTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbAbstractViewTableRecord);
    KVDB_FILER_ACCESS;

public:
    const KvGeVector3d& viewDirection() const { return m_direction; }
    const KvGePoint3d& target() const { return m_target; }
    const KvGePoint2d& centerPoint() const { return m_center; }
    double height() const { return m_height; }
    double width() const { return m_width; }
    double lensLength() const { return m_lens; }
    double viewTwist() const { return m_twist; }
    double frontClipDistance() const { return m_frontClip; }
    double backClipDistance() const { return m_backClip; }
    // These tests read single bits of m_viewMode. A mode of 3 (1 + 2) means perspective on, front
    // clipping on and back clipping off.
    bool perspectiveEnabled() const { return (m_viewMode & 1) != 0; }
    bool frontClipEnabled() const { return (m_viewMode & 2) != 0; }
    bool backClipEnabled() const { return (m_viewMode & 4) != 0; }
    // The sense is reversed here: the answer is true when bit 16 is clear. A mode of 2 clips at
    // the eye, while 18 (2 + 16) does not and leaves frontClipDistance() to say where. A mode of 0
    // also answers true, so check frontClipEnabled() first.
    bool frontClipAtEye() const { return (m_viewMode & 16) == 0; }
    // Null when the view has no sun, so check it or expect eNullObjectId from the open.
    KvDbObjectId sunId() const { return m_sun; }

protected:
    // Looking along Z gives a plan view by default; a zero vector would give no direction at all.
    KvGeVector3d m_direction = KvGeVector3d::kZAxis;
    KvGePoint3d m_target;
    KvGePoint2d m_center;
    // Height and width start at 1.0 rather than 0.0, so a ratio of the two is defined for a new
    // record.
    double m_height = 1.0, m_width = 1.0, m_lens = 50.0, m_twist = 0.0, m_frontClip = 0.0, m_backClip = 0.0;
    int m_viewMode = 0;
    KvDbObjectId m_sun;
};

// A saved view. It adds no fields, just the reading of flag bit 1 as paper space.
class KvDbViewTableRecord : public KvDbAbstractViewTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbViewTableRecord);

public:
    bool isPaperspaceView() const { return (m_flags & 1) != 0; }
};

// A view placed on the screen: the base class says what is seen, the two corners say which
// rectangle shows it.
class KvDbViewportTableRecord : public KvDbAbstractViewTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbViewportTableRecord);
    KVDB_FILER_ACCESS;

public:
    const KvGePoint2d& lowerLeftCorner() const { return m_lowerLeft; }
    const KvGePoint2d& upperRightCorner() const { return m_upperRight; }

private:
    KvGePoint2d m_lowerLeft, m_upperRight{1.0, 1.0};
};

// Adds no data of its own: the name in the base class is the whole content. The separate class
// still matters, because kvdbOpenObject checks the object's class against the requested type.
class KvDbRegAppTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbRegAppTableRecord);
};

// Carries just the name and flags of the base class; no dimension settings can be read from it.
class KvDbDimStyleTableRecord : public KvDbSymbolTableRecord {
    KVRX_DECLARE_MEMBERS(KvDbDimStyleTableRecord);
};

class KvDbSymbolTableIterator;

// An ordered list of record ids with lookup by name or id. It is an object itself, so a caller
// opens and closes it apart from its records; closing the table does not close a record opened
// through getAt.
class KvDbSymbolTable : public KvDbObject {
    KVRX_DECLARE_MEMBERS(KvDbSymbolTable);
    KVDB_FILER_ACCESS;

public:
    // Looks a record up by name (erased records not returned unless asked).
    Kv::ErrorStatus getAt(const char16_t* name, KvDbObjectId& id, bool getErased = false) const;
    // On success the record is open and the caller must close it. On any failure rec is null and
    // there is nothing to close.
    Kv::ErrorStatus getAt(const char16_t* name, KvDbSymbolTableRecord*& rec, KvDb::OpenMode mode = KvDb::kForRead,
                          bool openErased = false) const;
    // Erased records do not count, and a null name answers false because getAt refuses it.
    bool has(const char16_t* name) const;
    bool has(KvDbObjectId id) const;
    // A new iterator (file order), owned by the caller.
    Kv::ErrorStatus newIterator(KvDbSymbolTableIterator*& it, bool atBeginning = true, bool skipDeleted = true) const;
    // Includes erased records, so its size can exceed the number of records that the default
    // iterator visits.
    const std::vector<KvDbObjectId>& recordIds() const { return m_records; }

protected:
    friend class KvDbDatabase;
    friend class KvDbSymbolTableIterator;
    // The order here is the order of iteration and decides which of two equal names getAt finds,
    // so sorting this list would change results.
    std::vector<KvDbObjectId> m_records;
};

// A forward cursor over one table's records, used as the block iterator is. It refers to the table
// without owning it and opens no record by itself; getRecord opens the current one and leaves
// closing it to the caller.
class KvDbSymbolTableIterator {
public:
    KvDbSymbolTableIterator(const KvDbSymbolTableIterator&) = delete;
    KvDbSymbolTableIterator& operator=(const KvDbSymbolTableIterator&) = delete;
    // Virtual so that a typed iterator made by the macro below can be deleted through a pointer to
    // this base.
    virtual ~KvDbSymbolTableIterator() = default;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Kv::ErrorStatus getRecordId(KvDbObjectId& id) const;
    Kv::ErrorStatus getRecord(KvDbSymbolTableRecord*& rec, KvDb::OpenMode mode = KvDb::kForRead,
                              bool openErased = false) const;

protected:
    friend class KvDbSymbolTable;
    KvDbSymbolTableIterator(const KvDbSymbolTable* table, bool skip) : m_table(table), m_skip(skip) {}
    // Must follow each change of m_pos or m_skip, or the cursor could rest on an erased record
    // while skipping is on.
    void skip();
    const KvDbSymbolTable* m_table;
    std::size_t m_pos = 0;
    bool m_skip = true;
};

// The table classes add their own record type to getAt and getRecord.
#define KVDB_TABLE_CLASSES(TABLE, RECORD)                                                          \
    class TABLE##Iterator : public KvDbSymbolTableIterator {                                       \
    public:                                                                                        \
        using KvDbSymbolTableIterator::getRecord;                                                  \
        Kv::ErrorStatus getRecord(RECORD*& rec, KvDb::OpenMode mode = KvDb::kForRead,              \
                                  bool openErased = false) const                                   \
        {                                                                                          \
            KvDbObjectId id;                                                                       \
            rec = nullptr;                                                                         \
            Kv::ErrorStatus es = getRecordId(id);                                                  \
            return es != Kv::eOk ? es : kvdbOpenObject(rec, id, mode, openErased);                 \
        }                                                                                          \
                                                                                                   \
    private:                                                                                       \
        friend class TABLE;                                                                        \
        using KvDbSymbolTableIterator::KvDbSymbolTableIterator;                                    \
    };                                                                                             \
    class TABLE : public KvDbSymbolTable {                                                         \
        KVRX_DECLARE_MEMBERS(TABLE);                                                               \
                                                                                                   \
    public:                                                                                        \
        using KvDbSymbolTable::getAt;                                                              \
        using KvDbSymbolTable::newIterator;                                                        \
        Kv::ErrorStatus getAt(const char16_t* name, RECORD*& rec, KvDb::OpenMode mode = KvDb::kForRead, \
                              bool openErased = false) const                                       \
        {                                                                                          \
            KvDbObjectId id;                                                                       \
            rec = nullptr;                                                                         \
            Kv::ErrorStatus es = getAt(name, id, openErased);                                      \
            return es != Kv::eOk ? es : kvdbOpenObject(rec, id, mode, openErased);                 \
        }                                                                                          \
        Kv::ErrorStatus newIterator(TABLE##Iterator*& it, bool atBeginning = true,                 \
                                    bool skipDeleted = true) const                                 \
        {                                                                                          \
            it = new (std::nothrow) TABLE##Iterator(this, skipDeleted);                            \
            if (!it)                                                                               \
                return Kv::eOutOfMemory;                                                           \
            it->start(atBeginning, skipDeleted);                                                   \
            return Kv::eOk;                                                                        \
        }                                                                                          \
    }

#include <new>

// Each use defines two classes, here KvDbBlockTable and KvDbBlockTableIterator. The using lines in
// the macro matter: an overload declared in a derived class hides base overloads of the same name,
// so without them getAt by id would not be found on a typed table. The expansion needs
// std::nothrow, hence <new> must be included before this point.
KVDB_TABLE_CLASSES(KvDbBlockTable, KvDbBlockTableRecord);
// With a KvDbLayerTableRecord pointer, getAt first finds the id by name and then opens it as that
// class; an object of another class gives eNotThatKindOfClass and a null pointer.
KVDB_TABLE_CLASSES(KvDbLayerTable, KvDbLayerTableRecord);
KVDB_TABLE_CLASSES(KvDbLinetypeTable, KvDbLinetypeTableRecord);
KVDB_TABLE_CLASSES(KvDbTextStyleTable, KvDbTextStyleTableRecord);
KVDB_TABLE_CLASSES(KvDbUCSTable, KvDbUCSTableRecord);
KVDB_TABLE_CLASSES(KvDbViewTable, KvDbViewTableRecord);
KVDB_TABLE_CLASSES(KvDbViewportTable, KvDbViewportTableRecord);
KVDB_TABLE_CLASSES(KvDbRegAppTable, KvDbRegAppTableRecord);
// A further table needs its record class, derived from KvDbSymbolTableRecord, declared above and
// one more line here.
KVDB_TABLE_CLASSES(KvDbDimStyleTable, KvDbDimStyleTableRecord);
