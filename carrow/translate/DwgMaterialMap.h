#pragma once
// The one numbering of per-face drawing materials shared by geometry and
// material assignment: the drawing back end registers every material handle
// a solid's faces carry, the geometry sink gives each face the 1-based
// position of its handle as material id, and the material table puts each
// translated material at that same position of the scene's multi-material.
//
// One instance per process, created by the first GetInst and never deleted.
// It is emptied by the host notifications 189 (reset complete) and 8 (after
// a new scene) and at the start of every Load, and it survives the reload of
// a link, so a position once given stays valid until then. No lock of its
// own: it is used by the thread that runs an import.
//
// Every drawing-file record writes the whole map into its own scene chunk;
// after loading a scene the map holds what the last loaded record stored.

#include "host/IOResult.h"

#include <cstdint>
#include <map>
#include <vector>

class ILoad;
class ISave;

class DwgMaterialMap {
public:
    DwgMaterialMap(const DwgMaterialMap&) = delete;
    DwgMaterialMap& operator=(const DwgMaterialMap&) = delete;

    static constexpr int kInvalidIndex = -1;
    static constexpr std::uint64_t kInvalidHandle = ~std::uint64_t{0};

    // Scene chunks, inside the drawing-file record's own chunk.
    static constexpr unsigned short kListChunk = 5010;
    static constexpr unsigned short kListEntryChunk = 5011;
    static constexpr unsigned short kIndexChunk = 5012;
    static constexpr unsigned short kIndexEntryChunk = 5013;
    static constexpr unsigned short kIndexHandleChunk = 5014;
    static constexpr unsigned short kIndexPositionChunk = 5015;
    static constexpr unsigned short kTransformChunk = 5016;
    static constexpr unsigned short kTransformEntryChunk = 5017;
    static constexpr unsigned short kTransformFromChunk = 5018;
    static constexpr unsigned short kTransformToChunk = 5019;

    static DwgMaterialMap* GetInst();

    // A handle met for the first time goes to the end of the numbering; a
    // known one changes nothing.
    void AppendMtlId(std::uint64_t handle);
    // Lookups of `from` use `to` from now on; a `from` given before keeps its
    // first replacement. Offered to other plug-ins.
    void AppendTransformMtlId(std::uint64_t from, std::uint64_t to);
    // The 1-based position of the handle (after its replacement, if any), or
    // kInvalidIndex.
    int GetMaterialIdIndex(std::uint64_t handle) const;
    // The handle at a 1-based position, or kInvalidHandle.
    std::uint64_t GetMaterialId(int position) const;
    int Count() const { return static_cast<int>(m_list.size()); }
    void Reset();

    // Chunks 5010, 5012 and 5016, always all three; the first failed write
    // ends the save with its status.
    IOResult Save(ISave* isave) const;
    // Replaces the map with what the chunks hold; other chunks are skipped.
    // The list is what gives the positions: the index is rebuilt from it, and
    // stored index entries that disagree with the list are dropped. A chunk
    // too short for its value fails the load with IO_ERROR and leaves the map
    // empty rather than half filled.
    IOResult Load(ILoad* iload);

private:
    DwgMaterialMap() = default;

    IOResult LoadList(ILoad* iload);
    IOResult LoadPairs(ILoad* iload, unsigned short entryChunk, unsigned short keyChunk,
                       unsigned short valueChunk, std::map<std::uint64_t, std::uint64_t>& into);
    void RebuildIndex();

    std::vector<std::uint64_t> m_list;
    std::map<std::uint64_t, int> m_index;
    // Replacement handles are kept whole: drawing handles are 64-bit.
    std::map<std::uint64_t, std::uint64_t> m_transform;
};
