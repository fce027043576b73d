#pragma once
// The options of one link: a table of typed settings keyed by an integer id,
// each with its default, its ini key, its scene chunk id and flags that say
// where it is stored. Walks over the table (scene save, ini save and load,
// the search by chunk id) go in ascending id order.
//
// Lengths (flag kSettingSystemLength) are held in host system units: their
// defaults are declared in inches and divided by the host's master scale in
// inches; an ini section remembers the system unit it was written under
// ("SystemUnitTypeWhenSaved", "SystemUnitScaleWhenSaved"), and a section read
// under other host units has its lengths rescaled to the current ones.
//
// Getters and setters never add a setting: an undeclared id reads as 0 or
// false and a write to it changes nothing. A settings object belongs to the
// thread that runs its record's operation (user-interface thread, or the
// file-watch thread of a dynamic reload); no locks.

#include "host/CStr.h"
#include "host/Class_ID.h"
#include "host/IOResult.h"
#include "host/Tab.h"
#include "settings/OrloBlockCache.h"

#include <cstdint>
#include <map>

class DbObjAdapter;
class ILoad;
class ISave;
class IExcludeLayers;
class IRescaleFileUnits;
class LinkFilterList;
class LinkPropertyFilter;
class LinkTableRecord;
class Object;
class QeObjectTable;
class QeObjectTableRecord;
class SortKey;

// Type bits and storage flags of a setting.
inline constexpr std::uint32_t kSettingInt = 0x1000000;
inline constexpr std::uint32_t kSettingFloat = 0x2000000;
inline constexpr std::uint32_t kSettingBool = 0x4000000;
inline constexpr std::uint32_t kSettingTypeMask = 0x7000000;
inline constexpr std::uint32_t kSettingInScene = 0x1;
inline constexpr std::uint32_t kSettingInIni = 0x2;
inline constexpr std::uint32_t kSettingSystemLength = 0x8;

// Generic setting ids. Those without an ini key are named after their role.
enum LinkSettingID : int {
    CapClosedEntities = 1000,
    AutoSmooth = 1001,
    UnifyNormals = 1002,
    Weld = 1003,
    ShapeSteps = 1004,
    FullReload = 1005,
    ReloadSelected = 1006,
    AddOriginHelper = 1007,
    ReloadInProgress = 1009,
    ConvertUnits = 1010,
    UnitScalingRequired = 1011,
    AssigningLayers = 1013,
    AutoEdge = 1014,
    CombineScenarioID = 1015,
    CombineFlags = 1016,
    GiveNewNodesUniqueNames = 1017,
    ReassignLayersOnReload = 1018,
    WeldThreshold = 2000,
    SmoothAngle = 2001,
    ClosePolysThreshhold = 2002,
    MinLineLength = 2003,
    UnitScale = 2004,
    MeshVertexTolerance = 2005,
    AutoEdgeDegrees = 2006,
    BoundingBoxSizeLimit = 2007,
    BoundingBoxCenterDistanceLimit = 2008,
};

// CombineFlags bit: CombineScenarioID holds a scenario index, not an id.
inline constexpr int kCombineScenarioIsIndex = 0x10000;

inline constexpr Class_ID kLinkSettingsClassId(0x3D0371E0, 0x252D25C4);

// Chunk of the settings block's version (0x0DAB) and the version written.
inline constexpr unsigned short kLinkSettingsVersionChunk = 3499;
inline constexpr int kLinkSettingsVersion = 5;

struct SettingEntry {
    std::int32_t id = 0;
    std::uint32_t typeFlags = 0;
    char iniKey[48] = {};
    std::uint16_t chunkId = 0;
    union {
        std::int32_t i;
        float f;
        bool b;
    } value{0};

    std::uint32_t Type() const { return typeFlags & kSettingTypeMask; }
    bool HasFlag(std::uint32_t flag) const { return (typeFlags & flag) != 0; }
};

// A key path of the partial-reload filter table: owned key copies, first
// the key of the innermost component of a scene object, last the key under
// which the link's object table holds the outermost object.
using LinkKeyPath = Tab<SortKey*>;
using LinkFilterTable = Tab<LinkKeyPath*>;

class LinkSettings {
public:
    LinkSettings();
    // The copy takes the source's unit type and unit scale, its table, deep
    // copies of both node tables, and no filter table and no object table.
    LinkSettings(const LinkSettings& other);
    // Copies the table and both node tables; the target keeps its own unit
    // type and scale and is left without filter table and object table.
    LinkSettings& operator=(const LinkSettings& other);
    virtual ~LinkSettings();

    virtual LinkSettings* Clone() const = 0;
    virtual Class_ID ClassID() const { return kLinkSettingsClassId; }
    virtual void DeleteThis() { delete this; }

    // Chunk 3499 with the version, then one chunk per scene-saved setting at
    // the same level. The first failing write ends the save with its result.
    virtual IOResult Save(ISave* isave) const;
    // Reads the chunks of the current block until no further chunk opens.
    // A block without GiveNewNodesUniqueNames and ReassignLayersOnReload
    // loads them as true and false. Blocks older than version 5 hold bools
    // as 4-byte words (only 1 is true) and mark the scene obsolete. A chunk
    // too short for its setting fails the load (IO_ERROR); chunks that match
    // no setting are skipped.
    virtual IOResult Load(ILoad* iload);
    // Nothing changes when the file does not exist. Missing keys keep the
    // current values.
    virtual void LoadFromIni(const CStr& iniFile, const CStr& section);
    virtual void SaveToIni(const CStr& iniFile, const CStr& section) const;
    // The format's last-used settings section; false when it has none.
    virtual bool GetIniFileAndSection(CStr& iniFile, CStr& section) const;
    // The data objects that the manager user interface prepared for a new
    // link; the settings take them over (they delete them).
    virtual void AddInterfaceData(IRescaleFileUnits* data, LinkTableRecord* record) = 0;
    virtual void AddInterfaceData(IExcludeLayers* data, LinkTableRecord* record) = 0;
    // False stops the attach. The base has nothing to check.
    virtual bool CheckModelSize(LinkTableRecord* record);
    // When CombineFlags holds kCombineScenarioIsIndex, CombineScenarioID is
    // an index into the filter list's scenarios: it becomes that scenario's
    // id and the bit is cleared. Without a filter list nothing changes.
    virtual void ConvertScenarioIndexToID(LinkFilterList* filters);

    // Partial reload. With FullReload off a reload rebuilds only the scene
    // objects of the included nodes of the reload node table, which the
    // reload dialog prepares (BuildFilterTable) from the user's choice or
    // the host selection.
    //
    // Frees the cached geometry of obj (a record's base object) for the
    // reload, or marks obj's record kept (kRecKeep) when the reload leaves
    // it alone.
    virtual void DiscardGeometry(Object* obj) const;
    virtual bool IsPartialReload() const;
    // Not partial, or a filter table with at least one key path.
    virtual bool AnyObjectToReload() const;
    // Without a filter table everything passes; with one, key must equal
    // every key of some non-empty path.
    virtual bool Filter(SortKey* key) const;
    // Whether the entity takes part in the pass: always outside a partial
    // reload in progress (FullReload on, ReloadInProgress off, no filter
    // table); otherwise when the keys made for it match a key path. A match
    // made on incomplete comparison data sets flag 1 of the adapter
    // (SetSpecialFlag), so that it is asked again once drawn.
    virtual bool Filter(DbObjAdapter* adapter) const;
    // The "Select Linked Objects" dialog over the selection node table
    // (brought up to date first); 1 when the user accepted, and then the
    // table holds the choice, else 0 and the table is unchanged.
    virtual int EditFilter();
    // Widens the included entries of nodes (a collected component's node
    // stands for its parent's, every node showing an included object is
    // included) and rebuilds the filter table from them. A null table gives
    // an empty filter table.
    virtual void BuildFilterTable(OrloBlockCache* nodes);
    virtual void DeleteFilterTable();

    OrloBlockCache& ReloadNodes() { return m_reloadNodes; }
    const OrloBlockCache& ReloadNodes() const { return m_reloadNodes; }
    OrloBlockCache& SelectionNodes() { return m_selectionNodes; }
    const OrloBlockCache& SelectionNodes() const { return m_selectionNodes; }
    // Null until built.
    const LinkFilterTable* FilterTable() const { return m_filterTable; }

    int getInt(int id) const;
    float getFloat(int id) const;
    bool getBool(int id) const;
    int getBOOL(int id) const { return getBool(id) ? 1 : 0; }
    void setInt(int id, int value);
    void setFloat(int id, float value);
    void setBool(int id, bool value);
    void setBOOL(int id, int value) { setBool(id, value != 0); }

    // The entry of id, or null when none is declared.
    const SettingEntry* Find(int id) const;
    int numSettings() const { return static_cast<int>(m_settings.size()); }
    int GetApproximateSize() const { return 72 + 64 * numSettings(); }
    // The entries in id order.
    const std::map<int, SettingEntry>& Entries() const { return m_settings; }

    void SetTable(QeObjectTable* table) { m_objectTable = table; }
    QeObjectTable* GetTable() const { return m_objectTable; }

    // The system unit the values were last written under.
    int SavedUnitType() const { return m_unitType; }
    float SavedUnitScale() const { return m_unitScale; }

    // value / GetMasterScale(unitType) and its inverse. A unit type the host
    // does not know leaves the value unchanged.
    static float ScaleToCurrentSystemUnits(float value, int unitType);
    static float ScaleFromCurrentSystemUnits(float value, int unitType);
    // The ini load's rescale of one length from this object's unit type and
    // scale to the current host units; true when the value changed.
    bool ScaleToCurrentSystemUnits(float& value) const;

    // Reads the current chunk into the first setting (in id order) with that
    // chunk id: 4 bytes for an int or float, 1 byte for a bool, or with
    // oldFormat a 4-byte word of which only 1 is true. IO_OK when no setting
    // has the chunk id.
    IOResult LoadOneChunk(ILoad* iload, unsigned short chunkId, bool oldFormat);

protected:
    void appendInt(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, int value);
    void appendFloat(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, float value);
    void appendBool(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, bool value);

private:
    SettingEntry* FindMutable(int id);
    SettingEntry* FindByChunk(unsigned short chunkId);
    // Inserts unless the id exists (the first declaration wins).
    void Insert(int id, std::uint32_t typeFlags, const char* iniKey, unsigned short chunkId, SettingEntry& value);
    // The factor that takes a length saved under (type, scale) to the
    // current host units, or 0 when no rescale applies.
    static double RescaleFactor(int savedType, float savedScale);

    // The root filter that the entity filter makes its keys under.
    LinkPropertyFilter* EntityRootFilter(const LinkKeyPath& path) const;
    // The first record whose base object is obj, with its key; null when none.
    QeObjectTableRecord* RecordOf(Object* obj, SortKey** key = nullptr) const;
    void AppendKeyPaths(INode* node);

    OrloBlockCache m_reloadNodes;
    OrloBlockCache m_selectionNodes;
    LinkFilterTable* m_filterTable = nullptr;
    QeObjectTable* m_objectTable = nullptr;
    // Refreshed by the const ini save: they follow what was last written.
    mutable int m_unitType = 0;
    mutable float m_unitScale = 1.0f;
    std::map<int, SettingEntry> m_settings;
};
