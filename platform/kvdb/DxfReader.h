// The DXF reader: fills a database from the bytes of a DXF file in one pass
// over its groups, then links handles, owners and block references. Any
// breach of the format ends the read with a status and a message naming the
// line (or the byte offset of a binary file). Used by KvDbDatabase only.
#pragma once

#include "kvdb/DxfScanner.h"
#include "kvdb/KvDb.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvStatus.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KvDbDatabase;
class KvDbObject;
class KvDbEntity;
class KvDbBlockTableRecord;
class KvDbBlockReference;
class KvDbComplexEntity;
class KvDbModelerEntity;
class KvDbHatch;
class KvDbSymbolTable;
class KvDbSymbolTableRecord;
struct KvDbRawGroup;

class DxfReader {
public:
    // mapped: the data is a private file mapping whose read pages may be dropped as the read goes on.
    DxfReader(KvDbDatabase& db, const char* data, std::size_t size, bool mapped = false);
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;
    ~DxfReader();

    // Reads the whole file; on failure message() names the place.
    Kv::ErrorStatus read();
    // Fills a database with a new, empty drawing.
    static Kv::ErrorStatus readEmptyDrawing(KvDbDatabase& db);
    const std::string& message() const { return m_message; }

    struct Cursor;

private:
    struct Fixup {
        KvDbObjectId* target;
        std::uint64_t handle;
        std::uint32_t line;
        bool strict;
    };
    struct BlockNameFixup {
        KvDbObjectId* target;
        KvDbObject* referrer;
        std::string key;
        std::string name;
        std::uint32_t line;
        bool strict;
    };

    bool fail(Kv::ErrorStatus status, std::uint32_t line, std::string text);
    std::string where(std::uint32_t line) const;
    bool readRecord();
    bool isType(std::string_view name) const { return m_recType == name; }

    bool readHeader();
    bool readClasses();
    bool readTables();
    bool readBlocks();
    bool readEntities();
    bool readObjects();
    bool skipSection();

    bool readTableRecord();
    KvDbSymbolTable* tableFor(std::string_view tableName, bool create);
    bool readEntity(KvDbBlockTableRecord* owner);
    bool placeEntity(std::unique_ptr<KvDbEntity> ent, KvDbBlockTableRecord* owner, std::string_view type);
    bool closeComplex();
    bool readObject();
    bool finish();
    KvDb::XrefStatus xrefFileStatus(const std::u16string& path) const;
    void resetRecordState();
    bool rawSpec(Cursor& c, std::uint32_t& begin, std::uint32_t& count, bool stopAtXdata = true);

    KvDbBlockTableRecord* blockRecord(std::string_view name, bool create, std::uint32_t line);
    KvDbObjectId layerId(std::string_view name);
    KvDbObjectId namedRecordId(KvDbSymbolTable* table, std::string_view name);

    // Shared group handling.
    bool commonObjectGroup(KvDbObject* obj, Cursor& c, bool& handled);
    bool commonEntityGroup(KvDbEntity* ent, Cursor& c, bool& handled);
    bool takeXdata(KvDbObject* obj, Cursor& c);
    bool poolGroups(Cursor& c, std::size_t end, std::uint32_t& begin, std::uint32_t& count);
    void fix(KvDbObjectId& target, std::uint64_t handle, std::uint32_t line, bool strict = false);
    bool handleOf(const DxfGroup& g, std::uint64_t& h);

    // Typed values of a group; false (with the read failed) on a bad number.
    [[gnu::always_inline]] bool real(const DxfGroup& g, double& out) { return dxfGroupReal(g, out) || badReal(g); }
    bool badReal(const DxfGroup& g);
    [[gnu::always_inline]] bool integer(const DxfGroup& g, std::int64_t& out)
    {
        return dxfGroupInt(g, out) || badInteger(g);
    }
    bool badInteger(const DxfGroup& g);
    bool int32(const DxfGroup& g, int& out)
    {
        std::int64_t v = 0;
        if (!integer(g, v))
            return false;
        if (v < INT32_MIN || v > UINT32_MAX)
            return badInt32(g);
        out = static_cast<int>(static_cast<std::int32_t>(v));
        return true;
    }
    bool badInt32(const DxfGroup& g);
    bool count(const DxfGroup& g, std::size_t& out, std::size_t limit);
    std::u16string text(const DxfGroup& g) const;

    template <class T> T* adopt(std::unique_ptr<T> obj);
    // Fills an object from the current record: the shared groups here, the
    // groups of its own kind in kindGroup (one specialisation per kind).
    template <class T> bool fillObject(T* obj, bool entity);
    template <class T> bool kindGroup(T* obj, Cursor& c, std::string_view subclass);
    template <class T> bool readPoint(Cursor& c, T& point);
    // Traces and solids: four corners in the entity's plane.
    template <class T> bool quadGroup(T* obj, Cursor& c);
    template <class T> static void placeQuad(T* obj);
    template <class T> bool post(T* obj);
    template <class T> bool buildEntity(std::unique_ptr<KvDbEntity>& out);
    bool modelerSpec(KvDbModelerEntity* e, Cursor& c, std::string_view subclass);
    bool hatchLoops(KvDbHatch* e, Cursor& c);
    bool hatchPattern(KvDbHatch* e, Cursor& c);
    bool want(Cursor& c, int code, const char* what);
    bool complexSpec(KvDbComplexEntity* e, Cursor& c, std::string_view subclass);

    KvDbDatabase& m_db;
    DxfScanner m_scan;
    // Slots for the groups of the current record, of which the first m_recSize hold it.
    std::vector<DxfGroup> m_rec;
    std::size_t m_recSize = 0;
    std::span<const DxfGroup> record() const { return {m_rec.data(), m_recSize}; }
    std::string_view m_recType;
    std::uint32_t m_recLine = 0;
    DxfGroup m_ahead;
    bool m_haveAhead = false;
    bool m_end = false;
    std::uint32_t m_lastLine = 0;

    Kv::ErrorStatus m_status = Kv::eOk;
    std::string m_message;

    std::vector<Fixup> m_fixups;
    std::vector<BlockNameFixup> m_blockFixups;
    struct LateFixup {
        KvDbHatch* hatch;
        std::size_t loop, index;
        std::uint64_t handle;
        std::uint32_t line;
    };
    std::vector<LateFixup> m_lateFixups;
    std::unordered_map<std::string, KvDbBlockTableRecord*> m_blocks;
    std::unordered_map<std::string, KvDbObjectId> m_layers;
    std::unordered_map<std::string, std::size_t> m_classByDxfName;
    std::unordered_map<std::string_view, int> m_instanceCounts;
    std::string_view m_lastCountType;
    int* m_lastCount = nullptr;
    void countInstance(std::string_view type);
    std::unordered_map<std::string_view, KvDbObjectId> m_layerByText;
    std::vector<const KvDbObject*> m_fileOwned;
    const char* m_recStart = nullptr;
    KvDbComplexEntity* m_openComplex = nullptr;
    KvDbBlockReference* m_openInsert = nullptr;
    KvDbBlockTableRecord* m_openOwner = nullptr;
    bool m_firstDictionary = true;
    // State of the record being filled.
    bool m_ownerSeen = false;
    std::uint64_t m_ownerHandle = 0;
    bool m_paperSpace = false;
    std::vector<unsigned char> m_graphics;
    std::string m_blockName;
    std::size_t m_count72 = SIZE_MAX, m_count73 = SIZE_MAX, m_count74 = SIZE_MAX;
    bool m_embedded = false;
    bool m_xrecordStarted = false;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_entryHandles;
    std::unordered_set<int> m_seenCodes;
    std::unordered_map<int, std::size_t> m_matrixFill;
    std::unordered_map<const KvDbSymbolTable*, std::unordered_map<std::string, KvDbObjectId>> m_names;
    std::vector<std::pair<class KvDbLayerTableRecord*, std::string>> m_layerLinetypes;
    std::uint64_t m_maxHandle = 0;
    bool m_sawSection = false;
};
