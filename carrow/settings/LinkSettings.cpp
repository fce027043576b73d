/*
 * Declares a link's options once, as table entries carrying type, default, ini key and chunk id,
 * so that saving and loading are loops over the table instead of code per option. The constructor
 * fills the table; typed getters and setters convert between the caller's type and the stored one.
 * Scene loading finds an entry by chunk id, while ini loading walks the entries and asks for each
 * key. The ini path also shares the unit type and scale members: saving stamps the section with
 * the current host units, and loading uses that stamp to rescale lengths. In a scene block the
 * version chunk has to come before the settings, because it decides how bools are read.
 */
#include "settings/LinkSettings.h"

#include "grouping/LinkFilterList.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "link/IniHelper.h"
#include "win/WinFile.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSavedUnitTypeKey = "SystemUnitTypeWhenSaved";
constexpr const char* kSavedUnitScaleKey = "SystemUnitScaleWhenSaved";

// The presets are what remains should the host leave an output unwritten: type 0 at scale 1.
void CurrentUnits(int& type, float& scale)
{
    type = 0;
    scale = 1.0f;
    GetCOREInterface()->GetMasterUnitInfo(&type, &scale);
}

// A directory of that name counts as no file.
bool FileExists(const CStr& path)
{
    const DWORD attributes = GetFileAttributesA(path.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Turns a short read into IO_ERROR even when the host reports IO_OK, so a 1-byte chunk met where
// an int is expected fails the load instead of leaving a half-filled value.
IOResult ReadExactly(ILoad* iload, void* buffer, ULONG size)
{
    ULONG read = 0;
    const IOResult res = iload->Read(buffer, size, &read);
    if (res != IO_OK || read != size)
        return IO_ERROR;
    return IO_OK;
}

}  // namespace

LinkSettings::LinkSettings()
{
    // Flags combine scene storage (0x1), ini storage (0x2) and system length (0x8): 0x3 is stored
    // in both places, 0xB is a length stored in both, 0x2 is ini only. Entries without scene
    // storage pass chunk id 0.
    appendBool(CapClosedEntities, 0x3, "CapClosedEntities", 3130, false);
    appendBool(AutoSmooth, 0x3, "AutoSmooth", 3100, true);
    appendBool(UnifyNormals, 0x3, "UnifyNormals", 3120, false);
    appendBool(Weld, 0x3, "Weld", 3080, false);
    appendInt(ShapeSteps, 0x3, "ShapeSteps", 3150, 10);
    appendBool(FullReload, 0x3, "FullReload", 3200, true);
    appendBool(ReloadSelected, 0x3, "ReloadSelected", 3210, false);
    appendBool(AddOriginHelper, 0x2, "AddOriginHelper", 0, false);
    {
        // No storage flag, key or chunk: this state lives only as long as the settings object and
        // its copies, and neither save writes it.
        SettingEntry value;
        value.value.b = false;
        Insert(ReloadInProgress, kSettingBool, nullptr, 0, value);
    }
    appendBool(ConvertUnits, 0x3, "ConvertUnits", 3220, false);
    {
        // Stored in the scene only; with no ini key, the ini loops pass over it.
        SettingEntry value;
        value.value.b = false;
        Insert(UnitScalingRequired, kSettingBool | 0x1, nullptr, 3230, value);
    }
    appendBool(AssigningLayers, 0x3, "AssigningLayers", 3250, false);
    appendBool(AutoEdge, 0x2, "AutoEdge", 0, true);
    appendInt(CombineScenarioID, 0x2, "CombineScenarioID", 0, 0);
    appendInt(CombineFlags, 0x2, "CombineFlags", 0, 0);
    appendBool(GiveNewNodesUniqueNames, 0x3, "GiveNewNodesUniqueNames", 3270, false);
    appendBool(ReassignLayersOnReload, 0x3, "ReassignLayersOnReload", 3280, false);
    appendFloat(WeldThreshold, 0xB, "WeldThreshold", 3090, 0.1f);
    appendFloat(SmoothAngle, 0x3, "SmoothAngle", 3110, 15.0f);
    appendFloat(ClosePolysThreshhold, 0xB, "ClosePolysThreshhold", 3180, 0.001f);
    appendFloat(MinLineLength, 0xB, "MinLineLength", 3190, 0.01f);
    appendFloat(UnitScale, 0x1, nullptr, 3240, 1.0f);
    appendFloat(MeshVertexTolerance, 0xB, "MeshVertexTolerance", 3260, 0.001f);
    appendFloat(AutoEdgeDegrees, 0x2, "AutoEdgeDegrees", 0, 5.0f);
    appendFloat(BoundingBoxSizeLimit, 0x2, "BoundingBoxSizeLimit", 0, 1000000.0f);
    appendFloat(BoundingBoxCenterDistanceLimit, 0x2, "BoundingBoxCenterDistanceLimit", 0, 1000000.0f);
    // The length defaults above were just converted to the current host units, so the object is
    // recorded as holding values in those units and RescaleFactor answers 0 until the host units
    // change.
    CurrentUnits(m_unitType, m_unitScale);
}

// The filter table and object table are left out on purpose and start as null. The destructor
// deletes the filter table, so sharing the pointer would have two objects delete the same one.
LinkSettings::LinkSettings(const LinkSettings& other)
    : m_reloadNodes(other.m_reloadNodes),
      m_selectionNodes(other.m_selectionNodes),
      m_unitType(other.m_unitType),
      m_unitScale(other.m_unitScale),
      m_settings(other.m_settings)
{
}

LinkSettings& LinkSettings::operator=(const LinkSettings& other)
{
    // Without this test, assigning an object to itself would drop its own filter table and object
    // table.
    if (this == &other)
        return *this;
    m_settings = other.m_settings;
    m_reloadNodes = other.m_reloadNodes;
    m_selectionNodes = other.m_selectionNodes;
    // The filter table was built from the node tables just replaced, so it no longer describes
    // them; BuildFilterTable has to run again before a partial reload.
    DeleteFilterTable();
    m_objectTable = nullptr;
    return *this;
}

LinkSettings::~LinkSettings()
{
    // Not through the virtual: a derived part is gone by now.
    LinkSettings::DeleteFilterTable();
}

bool LinkSettings::CheckModelSize(LinkTableRecord*)
{
    return true;
}

bool LinkSettings::GetIniFileAndSection(CStr&, CStr&) const
{
    return false;
}

// Only the value of the passed entry is used; id, flags, key and chunk id come from the other
// arguments.
void LinkSettings::Insert(int id, std::uint32_t typeFlags, const char* iniKey, unsigned short chunkId,
                          SettingEntry& value)
{
    if (m_settings.find(id) != m_settings.end())
        return;
    SettingEntry entry;
    entry.id = id;
    entry.typeFlags = typeFlags;
    // The key buffer starts zeroed and its last byte is never written, so the text stays
    // terminated; a key longer than 47 characters is cut.
    if (iniKey != nullptr)
        std::strncpy(entry.iniKey, iniKey, sizeof(entry.iniKey) - 1);
    entry.chunkId = chunkId;
    entry.value = value.value;
    m_settings.emplace(id, entry);
}

void LinkSettings::appendInt(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, int value)
{
    SettingEntry v;
    v.value.i = value;
    Insert(id, flags | kSettingInt, iniKey, chunkId, v);
}

void LinkSettings::appendFloat(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, float value)
{
    SettingEntry v;
    v.value.f = value;
    // The flag is tested here so that callers can state length defaults in inches. Other floats,
    // such as SmoothAngle, are stored as given.
    if ((flags & kSettingSystemLength) != 0)
        v.value.f = ScaleToCurrentSystemUnits(value, UNITS_INCHES);
    Insert(id, flags | kSettingFloat, iniKey, chunkId, v);
}

void LinkSettings::appendBool(int id, std::uint32_t flags, const char* iniKey, unsigned short chunkId, bool value)
{
    SettingEntry v;
    // The bool covers only part of the four-byte union; clearing the int first keeps the remaining
    // bytes from holding old content. The setters and loaders do the same.
    v.value.i = 0;
    v.value.b = value;
    Insert(id, flags | kSettingBool, iniKey, chunkId, v);
}

const SettingEntry* LinkSettings::Find(int id) const
{
    const auto it = m_settings.find(id);
    return it != m_settings.end() ? &it->second : nullptr;
}

SettingEntry* LinkSettings::FindMutable(int id)
{
    const auto it = m_settings.find(id);
    return it != m_settings.end() ? &it->second : nullptr;
}

SettingEntry* LinkSettings::FindByChunk(unsigned short chunkId)
{
    // Chunk id 0 means "not in the scene" and several entries share it. Without this test, a chunk
    // numbered 0 would be read into the first of them in id order, AddOriginHelper.
    if (chunkId == 0)
        return nullptr;
    for (auto& [id, entry] : m_settings) {
        if (entry.chunkId == chunkId)
            return &entry;
    }
    return nullptr;
}

// Converts from the stored type: a float loses its fraction (15.9 reads as 15) and a bool reads as
// 1 or 0.
int LinkSettings::getInt(int id) const
{
    const SettingEntry* e = Find(id);
    if (e == nullptr)
        return 0;
    switch (e->Type()) {
    case kSettingFloat:
        return static_cast<int>(e->value.f);
    case kSettingBool:
        return e->value.b ? 1 : 0;
    default:
        return e->value.i;
    }
}

float LinkSettings::getFloat(int id) const
{
    const SettingEntry* e = Find(id);
    if (e == nullptr)
        return 0.0f;
    switch (e->Type()) {
    case kSettingFloat:
        return e->value.f;
    case kSettingBool:
        return e->value.b ? 1.0f : 0.0f;
    default:
        return static_cast<float>(e->value.i);
    }
}

bool LinkSettings::getBool(int id) const
{
    const SettingEntry* e = Find(id);
    if (e == nullptr)
        return false;
    switch (e->Type()) {
    case kSettingFloat:
        return e->value.f != 0.0f;
    case kSettingBool:
        return e->value.b;
    default:
        return e->value.i != 0;
    }
}

// The entry keeps its declared type and the value is converted to it, so writing 7 to a bool
// stores true, which then reads back as 1.
void LinkSettings::setInt(int id, int value)
{
    SettingEntry* e = FindMutable(id);
    if (e == nullptr)
        return;
    switch (e->Type()) {
    case kSettingFloat:
        e->value.f = static_cast<float>(value);
        break;
    case kSettingBool:
        e->value.i = 0;
        e->value.b = value != 0;
        break;
    default:
        e->value.i = value;
        break;
    }
}

void LinkSettings::setFloat(int id, float value)
{
    SettingEntry* e = FindMutable(id);
    if (e == nullptr)
        return;
    switch (e->Type()) {
    case kSettingFloat:
        e->value.f = value;
        break;
    case kSettingBool:
        e->value.i = 0;
        e->value.b = value != 0.0f;
        break;
    default:
        e->value.i = static_cast<int>(value);
        break;
    }
}

void LinkSettings::setBool(int id, bool value)
{
    SettingEntry* e = FindMutable(id);
    if (e == nullptr)
        return;
    switch (e->Type()) {
    case kSettingFloat:
        e->value.f = value ? 1.0f : 0.0f;
        break;
    case kSettingBool:
        e->value.i = 0;
        e->value.b = value;
        break;
    default:
        e->value.i = value ? 1 : 0;
        break;
    }
}

float LinkSettings::ScaleToCurrentSystemUnits(float value, int unitType)
{
    const double scale = GetCOREInterface()->GetMasterScale(unitType);
    // Written as a negated comparison so that a NaN scale is caught along with zero and negative
    // ones.
    if (!(scale > 0.0))
        return value;
    return static_cast<float>(static_cast<double>(value) / scale);
}

float LinkSettings::ScaleFromCurrentSystemUnits(float value, int unitType)
{
    const double scale = GetCOREInterface()->GetMasterScale(unitType);
    if (!(scale > 0.0))
        return value;
    return static_cast<float>(scale * static_cast<double>(value));
}

// A length saved under (type, scale) is value * scale units of that type;
// GetMasterScale(type) is the current system unit in units of that type, so
// the current length is value * scale / GetMasterScale(type). Units the host
// does not know, or a scale that is not a positive number, give no rescale
// rather than a division by zero.
double LinkSettings::RescaleFactor(int savedType, float savedScale)
{
    int type = 0;
    float scale = 1.0f;
    CurrentUnits(type, scale);
    // Scales closer than 0.0001 count as equal, so the small rounding of a scale kept as ini text
    // does not rescale every length. The answer 0 means "leave the value alone", which callers
    // must test before multiplying.
    if (type == savedType && std::fabs(scale - savedScale) < 0.0001f)
        return 0.0;
    if (!std::isfinite(savedScale) || !(savedScale > 0.0f))
        return 0.0;
    const double master = GetCOREInterface()->GetMasterScale(savedType);
    if (!(master > 0.0))
        return 0.0;
    // Saved in feet at scale 1 and read under inches: one inch is 1/12 foot, so the factor is 1 /
    // (1/12) = 12 and a saved length of 2 becomes 24.
    return static_cast<double>(savedScale) / master;
}

bool LinkSettings::ScaleToCurrentSystemUnits(float& value) const
{
    const double factor = RescaleFactor(m_unitType, m_unitScale);
    if (factor == 0.0)
        return false;
    const float scaled = static_cast<float>(static_cast<double>(value) * factor);
    // A length of 0, or one that rounds back to the same float, reports no change even though a
    // factor applied.
    if (scaled == value)
        return false;
    value = scaled;
    return true;
}

IOResult LinkSettings::Save(ISave* isave) const
{
    ULONG written = 0;
    const std::int32_t version = kLinkSettingsVersion;
    // Written ahead of the settings because Load assumes the old bool layout until it has seen the
    // version.
    isave->BeginChunk(kLinkSettingsVersionChunk);
    IOResult res = isave->Write(&version, sizeof(version), &written);
    // The chunk is closed before the result is looked at, so a failed write still leaves chunk
    // begin and end paired.
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    for (const auto& [id, entry] : m_settings) {
        if (!entry.HasFlag(kSettingInScene) || entry.chunkId == 0)
            continue;
        isave->BeginChunk(entry.chunkId);
        if (entry.Type() == kSettingBool) {
            // Bools take one byte, matching what LoadOneChunk reads for the current version;
            // changing the size needs a new version number.
            const char b = entry.value.b ? 1 : 0;
            res = isave->Write(&b, 1, &written);
        } else {
            // Int and float share the same four bytes of the union, so one write serves both.
            res = isave->Write(&entry.value, 4, &written);
        }
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult LinkSettings::LoadOneChunk(ILoad* iload, unsigned short chunkId, bool oldFormat)
{
    SettingEntry* e = FindByChunk(chunkId);
    // An unknown chunk is left unread and reported as success; the CloseChunk call in Load then
    // moves past it.
    if (e == nullptr)
        return IO_OK;
    if (e->Type() == kSettingBool) {
        if (oldFormat) {
            std::int32_t word = 0;
            const IOResult res = ReadExactly(iload, &word, sizeof(word));
            if (res != IO_OK)
                return res;
            e->value.i = 0;
            e->value.b = word == 1;
            return IO_OK;
        }
        unsigned char b = 0;
        const IOResult res = ReadExactly(iload, &b, 1);
        if (res != IO_OK)
            return res;
        e->value.i = 0;
        e->value.b = b != 0;
        return IO_OK;
    }
    std::int32_t raw = 0;
    const IOResult res = ReadExactly(iload, &raw, sizeof(raw));
    if (res != IO_OK)
        return res;
    // Copies the bits unchanged, so a float entry gets its float back and an int entry its int,
    // with no conversion between them.
    std::memcpy(&e->value, &raw, sizeof(raw));
    return IO_OK;
}

IOResult LinkSettings::Load(ILoad* iload)
{
    // Set before the loop so that a chunk found later overrides them. GiveNewNodesUniqueNames is
    // declared false in the constructor, so a block lacking its chunk ends up different from a new
    // object.
    setBool(GiveNewNodesUniqueNames, true);
    setBool(ReassignLayersOnReload, false);
    // Stays 0 until the version chunk is read, so a block with no version chunk has its bools read
    // as four-byte words.
    int version = 0;
    while (iload->OpenChunk() == IO_OK) {
        const unsigned short id = iload->CurChunkID();
        IOResult res = IO_OK;
        if (id == kLinkSettingsVersionChunk) {
            std::int32_t v = 0;
            res = ReadExactly(iload, &v, sizeof(v));
            if (res == IO_OK) {
                version = v;
                if (version < kLinkSettingsVersion)
                    iload->SetObsolete();
            }
        } else {
            res = LoadOneChunk(iload, id, version < kLinkSettingsVersion);
        }
        if (res != IO_OK)
            return res;
        // Each opened chunk has to be closed before the next OpenChunk, otherwise the loop would
        // not advance to its sibling.
        res = iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

void LinkSettings::SaveToIni(const CStr& iniFile, const CStr& section) const
{
    for (const auto& [id, entry] : m_settings) {
        if (!entry.HasFlag(kSettingInIni) || entry.iniKey[0] == '\0')
            continue;
        switch (entry.Type()) {
        case kSettingInt:
            IniHelper::WriteInt(section, entry.iniKey, entry.value.i, iniFile);
            break;
        case kSettingFloat:
            IniHelper::WriteFloat(section, entry.iniKey, entry.value.f, iniFile);
            break;
        case kSettingBool:
            IniHelper::WriteBool(section, entry.iniKey, entry.value.b ? 1 : 0, iniFile);
            break;
        default:
            break;
        }
    }
    // The lengths are written as they stand in the table, in host system units, so the section is
    // stamped with the units current at this moment. The members are refreshed too, which is why
    // they are mutable.
    CurrentUnits(m_unitType, m_unitScale);
    IniHelper::WriteInt(section, kSavedUnitTypeKey, m_unitType, iniFile);
    IniHelper::WriteFloat(section, kSavedUnitScaleKey, m_unitScale, iniFile);
}

void LinkSettings::LoadFromIni(const CStr& iniFile, const CStr& section)
{
    if (!FileExists(iniFile))
        return;
    // A section without the unit keys is taken to be written under the units this object already
    // records.
    const int savedType = IniHelper::ReadInt(section, kSavedUnitTypeKey, m_unitType, iniFile);
    const float savedScale = IniHelper::ReadFloat(section, kSavedUnitScaleKey, m_unitScale, iniFile);
    // A section that names units the host does not know counts as written
    // under the current ones: nothing is rescaled.
    if (GetCOREInterface()->GetMasterScale(savedType) > 0.0 && std::isfinite(savedScale) && savedScale > 0.0f) {
        // The members keep the section's units after the load, so the one-length
        // ScaleToCurrentSystemUnits applies the same factor to a further length from that section.
        m_unitType = savedType;
        m_unitScale = savedScale;
    } else {
        CurrentUnits(m_unitType, m_unitScale);
    }
    // Worked out once, after the unit members are settled, because one section was written under
    // one system unit and the factor holds for all its lengths.
    const double factor = RescaleFactor(m_unitType, m_unitScale);
    for (auto& [id, entry] : m_settings) {
        if (!entry.HasFlag(kSettingInIni) || entry.iniKey[0] == '\0')
            continue;
        switch (entry.Type()) {
        case kSettingInt:
            entry.value.i = IniHelper::ReadInt(section, entry.iniKey, entry.value.i, iniFile);
            break;
        case kSettingFloat: {
            float v = IniHelper::ReadFloat(section, entry.iniKey, entry.value.f, iniFile);
            // Only entries flagged as lengths are scaled; a value such as SmoothAngle is taken as
            // read.
            if (entry.HasFlag(kSettingSystemLength) && factor != 0.0)
                v = static_cast<float>(static_cast<double>(v) * factor);
            entry.value.f = v;
            break;
        }
        case kSettingBool: {
            // Only an answer of exactly 1 counts as true.
            const bool b = IniHelper::ReadBool(section, entry.iniKey, entry.value.b ? 1 : 0, iniFile) == 1;
            entry.value.i = 0;
            entry.value.b = b;
            break;
        }
        default:
            break;
        }
    }
}

void LinkSettings::ConvertScenarioIndexToID(LinkFilterList* filters)
{
    const int flags = getInt(CombineFlags);
    if ((flags & kCombineScenarioIsIndex) == 0 || filters == nullptr)
        return;
    // Only the low 16 bits form the index, so a stored 0x20003 asks for scenario 3.
    const auto index = static_cast<unsigned short>(getInt(CombineScenarioID) & 0xFFFF);
    setInt(CombineScenarioID, filters->ScenarioIndexToID(index));
    // Clearing the bit makes the conversion happen once: flags of 0x10002 become 0x2, and a second
    // call returns early instead of treating the new id as an index.
    setInt(CombineFlags, flags & ~kCombineScenarioIsIndex);
}
