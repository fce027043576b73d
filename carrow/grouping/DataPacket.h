#pragma once
// A key value ("packet"): the typed, comparable and persistent value that a
// property filter computes for an entity and a sort key holds. Packets of
// different classes never compare equal and order by class id. Equality of
// some packet classes is deliberately one-sided (see BoolPacket) and the
// order of some is not a strict weak order (PointPacket and several drawing
// packets): never keep packets in sorted containers; sort keys test equality
// in both directions.
//
// Packets are plain reference targets with no references. A packet writes
// its fields as chunks straight into its own block (no version chunk).

#include "host/ClassDesc.h"
#include "host/Point3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/WStr.h"

class DbObjAdapter;
class SortKey;

class DataPacket : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    // Packets are found by their class id; every class answers its own.
    Class_ID ClassID() override = 0;

    virtual bool operator==(const DataPacket& other) const = 0;
    virtual WStr ValueAsString() = 0;
    // Copies data that a packet caches between passes.
    virtual void UpdateCachedData(const DataPacket* other);
    virtual bool WantsSpecialCompare(const DataPacket* other, DbObjAdapter* adapter, int reloading);
    virtual bool SpecialEquals(const DataPacket* other, SortKey& otherKey, DbObjAdapter* adapter,
                               SortKey* ownKey, int reloading);
    virtual bool IncompleteComparisonData();

    // Same class: LessThan; otherwise by class id, first word first, each
    // unsigned.
    bool operator<(const DataPacket& other) const;

    // The class id without a non-const call (ClassID is the host's).
    Class_ID PacketClassID() const { return const_cast<DataPacket*>(this)->ClassID(); }

private:
    // Called only by operator< with a packet of the same class.
    virtual bool LessThan(const DataPacket& other) const = 0;
};

// a == b, or b == a.
bool Equal(const DataPacket& a, const DataPacket& b);

// The descriptor every packet class uses: not public, super class 0x100,
// empty category; Create makes a packet with its default value.
class GenericPacketClassDesc : public ClassDesc {
public:
    using Factory = DataPacket* (*)();
    GenericPacketClassDesc(unsigned nameId, Class_ID id, Factory factory)
        : m_nameId(nameId), m_id(id), m_factory(factory) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL loading) override;
    const char* ClassName() override;
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return m_id; }
    const char* Category() override { return ""; }

private:
    unsigned m_nameId;
    Class_ID m_id;
    Factory m_factory;
    CStr m_name;  // kept: the host holds on to the answer
};

// Chunk helpers shared by the packet classes. Numbers are little endian.
class ISave;
class ILoad;
namespace packet_io {
IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG size);
// The wide text as an 8-bit (UTF-8) string chunk.
IOResult WriteTextChunk(ISave* isave, USHORT id, const WStr& text);
// Reads exactly size bytes of the current chunk; a chunk of another length
// is an error.
IOResult ReadExact(ILoad* iload, void* data, ULONG size);
// The current chunk as 8-bit text, widened.
IOResult ReadText(ILoad* iload, WStr& text);
// Packet texts are built in 128 wide characters: at most 127 are kept, and
// a surrogate pair is never split.
void CutText(WStr& text);
}  // namespace packet_io
