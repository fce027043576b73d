#pragma once
// A texture mapper that a client handed over as its 144-byte mapper record
// (projection int at 0, tiling int at 4, automatic transform int at 8, four
// bytes of padding, the 4x4 transform as 16 doubles row by row at 16). The
// record is copied, so the mapper outlives the client's memory; whoever
// holds it owns it (the geometry sink, once it is handed there).

#include "drawing/DrawingMapper.h"

#include <cstddef>

class IPCMapper : public DrawingMapper {
public:
    static constexpr std::size_t kRecordSize = 144;

    // record: kRecordSize readable bytes, in any alignment.
    explicit IPCMapper(const void* record);
    IPCMapper(const IPCMapper&) = delete;
    IPCMapper& operator=(const IPCMapper&) = delete;
    ~IPCMapper() override = default;

    int projection() override { return m_projection; }
    // The record carries one tiling for both directions.
    int uTiling() override { return m_tiling; }
    int vTiling() override { return m_tiling; }
    int autoTransform() override { return m_autoTransform; }
    KvGeMatrix3d& transform(KvGeMatrix3d& m) override;

private:
    int m_projection = 0;
    int m_tiling = 0;
    int m_autoTransform = 0;
    double m_transform[4][4] = {};
};
