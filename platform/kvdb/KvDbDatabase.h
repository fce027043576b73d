// Drawing-library stand-in: one drawing in memory. A database is filled by
// reading a DXF file (ASCII or binary, R12 to 2018) and owns every object of
// the drawing; ids and open objects stay valid while it lives. Reading
// answers a status; a malformed file leaves the database empty and
// readMessage names the line. DWG files are not read (eDwgNotSupported).
// A database is used by one thread at a time.
#pragma once

#include "kvdb/KvDb.h"
#include "kvdb/KvDbDate.h"
#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvStatus.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KvDbObject;
class KvDbDictionary;
class KvDbSymbolTable;
class KvDbBlockTable;
class KvDbLayerTable;
class KvDbLinetypeTable;
class KvDbTextStyleTable;
class KvDbUCSTable;
class KvDbViewTable;
class KvDbViewportTable;
class KvDbRegAppTable;
class KvDbDimStyleTable;
class KvDbClassIterator;
struct KvResBuf;

// One group of a drawing file as the database keeps it for extended data,
// xrecords and objects it does not decode: the code, the value in the kind
// the code's range gives, and the file line. Text values point into the
// drawing's mapped file or into the database's own string store.
struct KvDbRawGroup {
    std::string_view text;
    union {
        double real;
        std::int64_t integer;
    };
    double y = 0.0, z = 0.0; // the other coordinates of a point group
    std::uint32_t line = 0;
    std::int16_t code = 0;
    std::uint8_t kind = 0; // a KvResBufKind
};

// A class listed in the drawing's class section.
struct KvDbFileClass {
    std::u16string dxfName, className, appName;
    int proxyFlags = 0;
    int fileInstanceCount = 0; // what the file says (group 91)
    int instanceCount = 0;     // what was read
    bool wasAProxy = false;
    bool isEntity = false;
};

class KvDbDatabase {
public:
    explicit KvDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    virtual ~KvDbDatabase();
    KvDbDatabase(const KvDbDatabase&) = delete;
    KvDbDatabase& operator=(const KvDbDatabase&) = delete;

    // Reads a DXF file (ASCII or binary) into this database, replacing what
    // it held. On failure the database holds an empty drawing again.
    [[nodiscard]] Kv::ErrorStatus dxfIn(const char16_t* fileName, const char16_t* logFileName = nullptr);
    // DXF files are read as by dxfIn; a DWG file answers eDwgNotSupported.
    [[nodiscard]] Kv::ErrorStatus readDwgFile(const char16_t* fileName, int shareMode = 0,
                                              bool allowCPConversion = false, const char16_t* password = nullptr);
    // Reads DXF from memory (the buffer is copied); name is used for messages only.
    [[nodiscard]] Kv::ErrorStatus dxfInFromMemory(const char* data, std::size_t size, const char16_t* name = u"");
    // Writes the drawing as ASCII DXF (the layout of current files; the header keeps the version read).
    [[nodiscard]] Kv::ErrorStatus dxfOut(const char16_t* fileName, int precision = 16,
                                         KvDb::KvDbDwgVersion version = KvDb::kDHL_CURRENT,
                                         bool saveThumbnailImage = false);
    // Writes the drawing; this library's own file format is DXF, whatever the name's extension.
    [[nodiscard]] Kv::ErrorStatus saveAs(const char16_t* fileName, const void* securityParams = nullptr);

    const char16_t* originalFileName() const { return m_fileName.c_str(); }
    // The message of the last failed read ("line 12: ..."); empty after a good read.
    const char16_t* readMessage() const { return m_readMessage.c_str(); }
    KvDb::KvDbDwgVersion originalFileVersion() const { return m_version; }
    // The version as the file's header names it.
    const char16_t* originalFileVersionName() const { return m_versionName.c_str(); } // empty when the file names none
    bool isBinaryDxf() const { return m_binary; }

    // Header values.
    KvDb::UnitsValue insunits() const { return static_cast<KvDb::UnitsValue>(m_insunits); }
    std::int16_t lunits() const { return m_lunits; }
    std::int16_t luprec() const { return m_luprec; }
    KvGePoint3d extmin() const { return m_extmin; }
    KvGePoint3d extmax() const { return m_extmax; }
    KvGePoint3d insbase() const { return m_insbase; }
    KvDbDate tdcreate() const { return m_tdcreate; }
    KvDbDate tdupdate() const { return m_tdupdate; }
    int measurement() const { return m_measurement; }
    // The GUID texts in new buffers that the caller releases with
    // kvutDelBuffer; eKeyNotFound when the drawing has none.
    Kv::ErrorStatus getFingerprintGuid(char16_t*& guid) const;
    Kv::ErrorStatus getVersionGuid(char16_t*& guid) const;
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double northDirection() const { return m_northDirection; }
    KvDbHandle handseed() const { return KvDbHandle(m_nextHandle); }
    const char16_t* codePage() const { return m_codePage.c_str(); }

    KvDbObjectId layerZero() const { return m_layerZero; }
    KvDbObjectId byLayerMaterial() const { return m_byLayerMaterial; }
    KvDbObjectId byBlockMaterial() const { return m_byBlockMaterial; }
    KvDbObjectId globalMaterial() const { return m_globalMaterial; }
    KvDbObjectId modelSpaceId() const { return m_modelSpace; }
    KvDbObjectId paperSpaceId() const { return m_paperSpace; }

    KvDbObjectId blockTableId() const { return m_blockTable; }
    KvDbObjectId layerTableId() const { return m_layerTable; }
    KvDbObjectId linetypeTableId() const { return m_linetypeTable; }
    KvDbObjectId textStyleTableId() const { return m_textStyleTable; }
    KvDbObjectId UCSTableId() const { return m_ucsTable; }
    KvDbObjectId viewTableId() const { return m_viewTable; }
    KvDbObjectId viewportTableId() const { return m_viewportTable; }
    KvDbObjectId regAppTableId() const { return m_regAppTable; }
    KvDbObjectId dimStyleTableId() const { return m_dimStyleTable; }
    KvDbObjectId namedObjectsDictionaryId() const { return m_namedObjects; }
    KvDbObjectId materialDictionaryId() const { return m_materialDictionary; }

    // The tables and dictionaries opened; the caller closes them.
    Kv::ErrorStatus getSymbolTable(KvDbBlockTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbLayerTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbLinetypeTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbTextStyleTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbUCSTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbViewTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbViewportTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbRegAppTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getSymbolTable(KvDbDimStyleTable*& table, KvDb::OpenMode mode = KvDb::kForRead) const;
    Kv::ErrorStatus getNamedObjectsDictionary(KvDbDictionary*& dict, KvDb::OpenMode mode = KvDb::kForRead) const;
    // eKeyNotFound when the drawing has no material dictionary.
    Kv::ErrorStatus getMaterialDictionary(KvDbDictionary*& dict, KvDb::OpenMode mode = KvDb::kForRead) const;

    // The id of the object with a handle; eKeyNotFound when there is none.
    Kv::ErrorStatus getKvDbObjectId(KvDbObjectId& id, bool createIfNotFound, KvDbHandle handle) const;
    std::size_t numObjects() const { return m_objects.size(); }

    // The classes of the drawing's class section, in file order.
    const std::vector<KvDbFileClass>& fileClasses() const { return m_classes; }
    // The database's group store (extended data, xrecords, raw objects).
    const std::vector<KvDbRawGroup>& rawGroups() const { return m_groups; }
    KvResBuf* groupsToChain(std::uint32_t begin, std::uint32_t count) const;

private:
    friend class DxfReader;
    friend class DxfWriter;
    friend class KvDbObject;

    void clear();
    void buildDefault();
    KvDbObject* adopt(std::unique_ptr<KvDbObject> obj);
    Kv::ErrorStatus readFile(const char16_t* fileName);
    template <class T> Kv::ErrorStatus openTable(KvDbObjectId id, T*& table, KvDb::OpenMode mode) const;
    // Keeps a string for views into the database (values not in the file).
    std::string_view keepString(std::string text);

    std::vector<std::unique_ptr<KvDbObject>> m_objects;
    // Objects by handle, sorted by handle (a sorted array costs a third of a hash map).
    struct HandleEntry {
        std::uint64_t handle;
        KvDbObject* object;
        bool operator<(const HandleEntry& o) const { return handle < o.handle; }
    };
    std::vector<HandleEntry> m_byHandle;
    KvDbObject* findHandle(std::uint64_t handle) const;
    std::vector<KvDbRawGroup> m_groups;
    std::vector<KvDbFileClass> m_classes;
    std::vector<std::unique_ptr<std::string>> m_strings;

    // The mapped file (or the copied buffer), which group texts point into.
    struct FileData;
    std::unique_ptr<FileData> m_file;

    std::u16string m_fileName, m_readMessage, m_versionName, m_codePage;
    std::u16string m_fingerprintGuid, m_versionGuid;
    KvDb::KvDbDwgVersion m_version = KvDb::kDHL_Unknown;
    bool m_binary = false;
    std::int16_t m_insunits = 0, m_lunits = 2, m_luprec = 4;
    int m_measurement = 0;
    KvGePoint3d m_extmin{1e20, 1e20, 1e20}, m_extmax{-1e20, -1e20, -1e20}, m_insbase;
    KvDbDate m_tdcreate, m_tdupdate;
    double m_latitude = 37.795, m_longitude = -122.394, m_northDirection = 0.0;
    std::uint64_t m_nextHandle = 1;

    KvDbObjectId m_layerZero, m_byLayerMaterial, m_byBlockMaterial, m_globalMaterial;
    KvDbObjectId m_modelSpace, m_paperSpace;
    KvDbObjectId m_blockTable, m_layerTable, m_linetypeTable, m_textStyleTable, m_ucsTable, m_viewTable,
        m_viewportTable, m_regAppTable, m_dimStyleTable;
    KvDbObjectId m_namedObjects, m_materialDictionary;
};

// The host application's services: the working database is the one that
// library operations without a database argument act on.
class KvDbHostApplicationServices {
public:
    KvDbDatabase* workingDatabase() const { return m_working; }
    void setWorkingDatabase(KvDbDatabase* db) { m_working = db; }

private:
    KvDbDatabase* m_working = nullptr;
};

// The services object of this process (never null).
KvDbHostApplicationServices* kvdbHostApplicationServices();

// Draws the preview picture stored in a drawing file into a window. DXF
// files keep no preview: the answer is eOk with *hasPreview false (when
// given) and nothing drawn. A missing file answers eFileNotFound.
Kv::ErrorStatus kvdbDisplayPreviewFromDwg(const char16_t* fileName, HWND window, const std::uint32_t* bgColor,
                                          bool* hasPreview = nullptr);
