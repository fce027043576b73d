/*
 * Stores a bitmap map as three chunks (base data, image name, placement) and keeps the folder list
 * that turns an image name into an existing file. Save writes the chunks in that order, while Load
 * picks them by id and takes them in whatever order they come. Edits to the folder list change
 * memory first and, unless the caller passes FALSE for update, are then written to the path file;
 * LoadPaths goes the other way. Folder order matters, because the lookup stops at the first match.
 */
#include "host/Bitmaps.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdint>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

// A key for comparing paths, not for opening them: "C:\Maps\" and "c:/maps" both give "c:/maps".
// The size test keeps a lone "/" from becoming empty.
std::string Normalized(const std::string& path)
{
    std::string s;
    for (char c : path)
        s += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// Unlike Normalized this keeps the case, since the file system may tell names apart by it. A
// folder of the given name does not count as a file.
bool FileExists(const std::string& path)
{
    std::string p;
    for (char c : path)
        p += c == '\\' ? '/' : c;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr USHORT kMtlBaseChunk = 0x4100;
constexpr USHORT kBitmapNameChunk = 0x4101;
constexpr USHORT kBitmapUVChunk = 0x4102;  // tile u, v, offset u, v, angle (floats), channel (int32)

// Written and read as raw bytes, so field order and sizes are the file format: five floats and an
// int32, 24 bytes.
struct SavedUV {
    float tile[2];
    float offset[2];
    float angle;
    std::int32_t channel;
};

}  // namespace

BitmapTex* NewDefaultBitmapTex()
{
    return new BitmapTex();
}

// Copies field by field, so a new member must be added here as well as to Save and Load.
ReferenceTarget* BitmapTex::Clone(RemapDir& remap)
{
    auto* copy = new BitmapTex();
    copy->SetName(GetName());
    copy->m_mapName = m_mapName;
    copy->m_tile[0] = m_tile[0];
    copy->m_tile[1] = m_tile[1];
    copy->m_offset[0] = m_offset[0];
    copy->m_offset[1] = m_offset[1];
    copy->m_angle = m_angle;
    copy->m_channel = m_channel;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult BitmapTex::Save(ISave* isave)
{
    isave->BeginChunk(kMtlBaseChunk);
    IOResult res = MtlBase::Save(isave);
    // The chunk is closed before the result is looked at, so a failed write still leaves begin and
    // end paired.
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    isave->BeginChunk(kBitmapNameChunk);
    res = isave->WriteCString(m_mapName.data());
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    const SavedUV uv{{m_tile[0], m_tile[1]}, {m_offset[0], m_offset[1]}, m_angle, m_channel};
    isave->BeginChunk(kBitmapUVChunk);
    res = isave->Write(&uv, sizeof(uv), nullptr);
    isave->EndChunk();
    return res;
}

IOResult BitmapTex::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        switch (iload->CurChunkID()) {
        case kMtlBaseChunk:
            r = MtlBase::Load(iload);
            break;
        case kBitmapNameChunk: {
            char* text = nullptr;
            r = iload->ReadCStringChunk(&text);
            if (r == IO_OK)
                m_mapName = text;
            break;
        }
        case kBitmapUVChunk: {
            SavedUV uv{};
            // A chunk of another length is refused unread, and the placement fields then keep
            // their values.
            r = iload->CurChunkLength() == sizeof(uv) ? iload->Read(&uv, sizeof(uv), nullptr) : IO_ERROR;
            if (r == IO_OK) {
                m_tile[0] = uv.tile[0];
                m_tile[1] = uv.tile[1];
                m_offset[0] = uv.offset[0];
                m_offset[1] = uv.offset[1];
                m_angle = uv.angle;
                // The setter brings a channel from the file into 1..99: 0 becomes 1 and 150
                // becomes 99.
                SetMapChannel(uv.channel);
            }
            break;
        }
        // An unknown id leaves r at IO_OK, so its chunk is closed and passed over.
        default:
            break;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    // IO_END is the normal way out of the loop; other codes go back to the caller as errors.
    return res == IO_END ? IO_OK : res;
}

const char* BitmapManager::GetMapDir(int i) const
{
    if (i < 0 || i >= GetMapDirCount())
        return nullptr;
    return m_dirs[static_cast<std::size_t>(i)].c_str();
}

BOOL BitmapManager::AddMapDir(const char* dir, BOOL update)
{
    if (!dir || !*dir)
        return FALSE;
    const std::string key = Normalized(dir);
    for (const std::string& d : m_dirs)
        if (Normalized(d) == key)
            return FALSE;
    m_dirs.emplace_back(dir);
    if (update)
        UpdateMapDirs();
    return TRUE;
}

BOOL BitmapManager::DelMapDir(int i, BOOL update)
{
    if (i < 0 || i >= GetMapDirCount())
        return FALSE;
    m_dirs.erase(m_dirs.begin() + i);
    if (update)
        UpdateMapDirs();
    return TRUE;
}

BOOL BitmapManager::UpdateMapDirs()
{
    if (m_pathFile.empty())
        return TRUE;
    // The list goes to a side file that then takes the real one's name, so a write that fails
    // midway leaves the old path file whole.
    const std::string tmp = m_pathFile + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return FALSE;
        for (const std::string& d : m_dirs)
            out << d << '\n';
        // Flushing brings out late write errors while the old file is still in place. The block's
        // end then closes the stream before the rename.
        if (!out.flush())
            return FALSE;
    }
    return std::rename(tmp.c_str(), m_pathFile.c_str()) == 0 ? TRUE : FALSE;
}

BOOL BitmapManager::LoadPaths()
{
    if (m_pathFile.empty())
        return FALSE;
    std::ifstream in(m_pathFile);
    if (!in)
        return FALSE;
    std::vector<std::string> dirs;
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CR LF would otherwise keep the CR as part of the folder name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            dirs.push_back(line);
    }
    m_dirs.clear();
    // Going through AddMapDir drops duplicate lines; FALSE keeps it from rewriting the path file
    // while the list is only partly rebuilt.
    for (const std::string& d : dirs)
        AddMapDir(d.c_str(), FALSE);
    return TRUE;
}

BOOL BitmapManager::FindMapFile(const char* name, CStr& found) const
{
    if (!name || !*name)
        return FALSE;
    const std::string n(name);
    if (FileExists(n)) {
        found = name;
        return TRUE;
    }
    // Either separator ends the folder part: "C:\art\wood.png" is looked up as "wood.png", so with
    // the folder "/maps" the path tried is "/maps/wood.png".
    const std::size_t cut = n.find_last_of("/\\");
    const std::string file = cut == std::string::npos ? n : n.substr(cut + 1);
    for (const std::string& d : m_dirs) {
        std::string p = d;
        if (!p.empty() && p.back() != '/' && p.back() != '\\')
            p += '/';
        p += file;
        if (FileExists(p)) {
            found = p.c_str();
            return TRUE;
        }
    }
    return FALSE;
}

BitmapManager* GetBitmapManager()
{
    static BitmapManager manager;
    return &manager;
}
