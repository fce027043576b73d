#include "host/Animatable.h"

#include "host/AssetEnum.h"

#include <cstring>

Animatable::Animatable() = default;
Animatable::~Animatable() = default;

void Animatable::GetClassName(CStr& s)
{
    s = CStr("");
}

void Animatable::DeleteThis()
{
    delete this;
}

Animatable* Animatable::SubAnim(int)
{
    return nullptr;
}

CStr Animatable::SubAnimName(int)
{
    return CStr("");
}

void Animatable::EnumAuxFiles(AssetEnumCallback&, DWORD) {}

void* Animatable::GetInterface(ULONG)
{
    return nullptr;
}

BaseInterface* Animatable::GetInterface(Interface_ID)
{
    return nullptr;
}

void Animatable::AddAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid, DWORD len, const void* data)
{
    auto record = std::make_unique<AppDataRecord>();
    std::uint8_t* bytes = record->small;
    if (len > kInlineBytes) {
        record->bytes.assign(len, 0);
        bytes = record->bytes.data();
    } else {
        std::memset(record->small, 0, sizeof record->small);
    }
    if (data != nullptr && len > 0)
        std::memcpy(bytes, data, len);
    record->chunk.classID = cid;
    record->chunk.superClassID = sid;
    record->chunk.subID = sbid;
    record->chunk.length = len;
    record->chunk.data = len > 0 ? bytes : nullptr;
    for (auto& existing : m_appData) {
        if (existing.Is(cid, sid, sbid)) {
            existing.record = std::move(record);
            return;
        }
    }
    m_appData.push_back(AppDataEntry{cid, sid, sbid, std::move(record)});
}

AppDataChunk* Animatable::GetAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid)
{
    for (auto& existing : m_appData) {
        if (existing.Is(cid, sid, sbid))
            return &existing.record->chunk;
    }
    return nullptr;
}

bool Animatable::RemoveAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid)
{
    for (auto it = m_appData.begin(); it != m_appData.end(); ++it) {
        if (it->Is(cid, sid, sbid)) {
            m_appData.erase(it);
            return true;
        }
    }
    return false;
}

void Animatable::ClearAllAppData()
{
    m_appData.clear();
}

AppDataChunk* Animatable::GetAppDataChunkByIndex(int i)
{
    if (i < 0 || i >= NumAppDataChunks())
        return nullptr;
    return &m_appData[static_cast<std::size_t>(i)].record->chunk;
}

void Animatable::CopyAppDataFrom(const Animatable& from)
{
    if (&from == this)
        return;
    m_appData.clear();
    for (const auto& entry : from.m_appData) {
        const AppDataChunk& c = entry.record->chunk;
        AddAppDataChunk(c.classID, c.superClassID, c.subID, c.length, c.data);
    }
}
