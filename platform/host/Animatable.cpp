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
    record->bytes.assign(len, 0);
    if (data != nullptr && len > 0)
        std::memcpy(record->bytes.data(), data, len);
    record->chunk.classID = cid;
    record->chunk.superClassID = sid;
    record->chunk.subID = sbid;
    record->chunk.length = len;
    record->chunk.data = len > 0 ? record->bytes.data() : nullptr;
    for (auto& existing : m_appData) {
        const AppDataChunk& c = existing->chunk;
        if (c.classID == cid && c.superClassID == sid && c.subID == sbid) {
            existing = std::move(record);
            return;
        }
    }
    m_appData.push_back(std::move(record));
}

AppDataChunk* Animatable::GetAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid)
{
    for (auto& existing : m_appData) {
        AppDataChunk& c = existing->chunk;
        if (c.classID == cid && c.superClassID == sid && c.subID == sbid)
            return &c;
    }
    return nullptr;
}

bool Animatable::RemoveAppDataChunk(Class_ID cid, SClass_ID sid, DWORD sbid)
{
    for (auto it = m_appData.begin(); it != m_appData.end(); ++it) {
        const AppDataChunk& c = (*it)->chunk;
        if (c.classID == cid && c.superClassID == sid && c.subID == sbid) {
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
    return &m_appData[static_cast<std::size_t>(i)]->chunk;
}

void Animatable::CopyAppDataFrom(const Animatable& from)
{
    if (&from == this)
        return;
    m_appData.clear();
    for (const auto& record : from.m_appData) {
        const AppDataChunk& c = record->chunk;
        AddAppDataChunk(c.classID, c.superClassID, c.subID, c.length, c.data);
    }
}
