// Host stand-in: the root of every host object the system touches. It gives
// class identity, animatable flags, sub-anims, interface queries and app data
// (byte records that any plug-in attaches to any animatable, keyed by the
// attaching class, its super class and a sub id; they are saved with the
// object in the scene file and copied by cloning).
#pragma once

#include "host/BaseInterface.h"
#include "host/CStr.h"
#include "host/Class_ID.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class AssetEnumCallback;

// Animatable flag bits. Bits below 0x10000 belong to the host; bits
// 0x00010000 to 0x00080000 are reserved for the host's own classes; bits
// 0x00100000 to 0x00800000 are free for plug-ins (A_PLUGIN1 to A_PLUGIN4).
inline constexpr DWORD A_WORK1 = 0x00000001;  // scratch bits of host walks
inline constexpr DWORD A_WORK2 = 0x00000002;
inline constexpr DWORD A_WORK3 = 0x00000004;
inline constexpr DWORD A_WORK4 = 0x00000008;
inline constexpr DWORD A_DEPENDENCY_TEST = 0x00000010;  // see REFMSG_TEST_DEPENDENCY
inline constexpr DWORD A_IS_DELETED = 0x00008000;  // deleted by the host (see ReferenceTarget::DeleteMe)
inline constexpr DWORD A_PLUGIN1 = 0x00100000;
inline constexpr DWORD A_PLUGIN2 = 0x00200000;
inline constexpr DWORD A_PLUGIN3 = 0x00400000;
inline constexpr DWORD A_PLUGIN4 = 0x00800000;

// One app-data record. The bytes are owned by the animatable that holds the
// record; a pointer to it stays valid until the record is replaced or removed.
struct AppDataChunk {
    Class_ID classID;
    SClass_ID superClassID = 0;
    DWORD subID = 0;
    DWORD length = 0;
    void* data = nullptr;
};

class Animatable {
public:
    Animatable();
    virtual ~Animatable();
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;

    virtual Class_ID ClassID() { return Class_ID(0, 0); }
    virtual SClass_ID SuperClassID() { return 0; }
    virtual void GetClassName(CStr& s);

    // Frees the object. The host calls it once nothing references the object
    // any more (ReferenceTarget::DeleteMe); a singleton overrides it to stay.
    virtual void DeleteThis();

    virtual int NumSubs() { return 0; }
    virtual Animatable* SubAnim(int i);
    virtual CStr SubAnimName(int i);

    // Lists the external files of this object, then passes the call on to
    // what it references (see host/AssetEnum.h). An override lists its own
    // files and calls the base.
    virtual void EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags);

    // Interface queries: null when the object does not offer the interface.
    virtual void* GetInterface(ULONG id);
    virtual BaseInterface* GetInterface(Interface_ID id);

    void SetAFlag(DWORD mask) { m_aflag |= mask; }
    void ClearAFlag(DWORD mask) { m_aflag &= ~mask; }
    bool TestAFlag(DWORD mask) const { return (m_aflag & mask) != 0; }
    DWORD GetAFlags() const { return m_aflag; }

    // Copies `len` bytes from `data` (null gives zeroed bytes) into a record
    // under the key, replacing a record of the same key.
    void AddAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid, DWORD len, const void* data);
    AppDataChunk* GetAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid);
    bool RemoveAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid);
    void ClearAllAppData();
    int NumAppDataChunks() const { return static_cast<int>(m_appData.size()); }
    AppDataChunk* GetAppDataChunkByIndex(int i);
    // Replaces this object's records by copies of those of `from`.
    void CopyAppDataFrom(const Animatable& from);

private:
    // Short records keep their bytes next to the chunk, and the list keeps
    // each key next to its record: nodes are asked for their link records
    // by the thousand, and every pointer followed is a cache miss.
    static constexpr std::size_t kInlineBytes = 64;
    struct AppDataRecord {
        AppDataChunk chunk;
        alignas(16) std::uint8_t small[kInlineBytes];
        std::vector<std::uint8_t> bytes;  // when longer than `small`
    };
    struct AppDataEntry {
        Class_ID classID;
        SClass_ID superClassID;
        DWORD subID;
        std::unique_ptr<AppDataRecord> record;
        bool Is(const Class_ID& cid, SClass_ID sid, DWORD sbid) const
        {
            return subID == sbid && superClassID == sid && classID == cid;
        }
    };
    DWORD m_aflag = 0;
    std::vector<AppDataEntry> m_appData;
};
