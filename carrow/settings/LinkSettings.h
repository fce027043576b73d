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

#include <cstdint>
#include <map>

class ILoad;
class ISave;
class IExcludeLayers;
class IRescaleFileUnits;
class LinkFilterList;
class LinkTableRecord;
class QeObjectTable;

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

class LinkSettings {
public:
    LinkSettings();
    // The copy takes the source's unit type and unit scale, its table and
    // no object table.
    LinkSettings(const LinkSettings& other);
    // Copies the table only: the target keeps its own unit type and scale.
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

    QeObjectTable* m_objectTable = nullptr;
    // Refreshed by the const ini save: they follow what was last written.
    mutable int m_unitType = 0;
    mutable float m_unitScale = 1.0f;
    std::map<int, SettingEntry> m_settings;
};
