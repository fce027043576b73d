// Drawing-library stand-in: the base of every object that a database owns.
// Objects live as long as their database; a caller opens one by id
// (kvdbOpenObject), reads it and closes it. Opens and closes are counted
// per process so that a caller can check that it closed what it opened.
// Erased objects are refused by the open unless asked for.
#pragma once

#include "kvdb/KvDb.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGiDrawable.h"
#include "kvdb/KvStatus.h"

#include <cstdint>

class KvDbDatabase;
struct KvResBuf;

// Lets the file reader and writer fill and read the stored fields directly.
#define KVDB_FILER_ACCESS                                                                          \
    friend class DxfReader;                                                                        \
    friend class DxfWriter

class KvDbObject : public KvGiDrawable {
    KVRX_DECLARE_MEMBERS(KvDbObject);
    KVDB_FILER_ACCESS;

public:
    KvDbObject() = default;
    KvDbObject(const KvDbObject&) = delete;
    KvDbObject& operator=(const KvDbObject&) = delete;
    ~KvDbObject() override = default;

    KvDbObjectId objectId() const;
    KvDbObjectId ownerId() const { return m_owner; }
    KvDbHandle getKvDbHandle() const { return m_handle; }
    void getKvDbHandle(KvDbHandle& handle) const { handle = m_handle; }
    KvDbDatabase* database() const { return m_database; }
    KvDbObjectId extensionDictionary() const { return m_extDictionary; }
    bool isErased() const { return m_erased; }
    // Marks the object erased (or not); it must be open.
    Kv::ErrorStatus erase(bool erasing = true);

    bool isReadEnabled() const { return m_openCount > 0; }
    // Programmer check: the object must be open.
    void assertReadEnabled() const;
    Kv::ErrorStatus close();
    // Whether this object stands for an object of a class the library does not know.
    virtual bool isAProxy() const { return false; }

    // The extended data of one registered application (null name: all of
    // it) as a new chain that the caller releases with kvutRelRb; null when
    // there is none.
    KvResBuf* xData(const char16_t* regappName = nullptr) const;

    // The line of the drawing file where the object starts (0 when it was not read from a file).
    std::uint32_t fileLine() const { return m_line; }

    // Objects currently open in this process, and opens since start.
    static long openObjectCount();
    static long totalOpens();

protected:
    friend class KvDbDatabase;
    friend Kv::ErrorStatus kvdbOpenObjectImpl(KvDbObject*&, KvDbObjectId, const KvRxClass*, KvDb::OpenMode, bool);

    KvDbDatabase* m_database = nullptr;
    KvDbObjectId m_owner;
    KvDbObjectId m_extDictionary;
    KvDbHandle m_handle;
    std::uint32_t m_line = 0;
    std::uint32_t m_xdataBegin = 0; // range in the database's group pool (extended data, codes 1000 and up)
    std::uint32_t m_xdataCount = 0;
    std::int32_t m_openCount = 0;
    bool m_erased = false;
};

Kv::ErrorStatus kvdbOpenObjectImpl(KvDbObject*& obj, KvDbObjectId id, const KvRxClass* cls, KvDb::OpenMode mode,
                                   bool openErased);

// Opens the object of an id as class T (or a class derived from it).
// Answers eNullObjectId, eWasErased (unless openErased), or
// eNotThatKindOfClass, leaving obj null; on eOk the caller closes it.
template <class T>
[[nodiscard]] Kv::ErrorStatus kvdbOpenObject(T*& obj, KvDbObjectId id, KvDb::OpenMode mode = KvDb::kForRead,
                                             bool openErased = false)
{
    KvDbObject* o = nullptr;
    Kv::ErrorStatus es = kvdbOpenObjectImpl(o, id, T::desc(), mode, openErased);
    obj = static_cast<T*>(o);
    return es;
}
