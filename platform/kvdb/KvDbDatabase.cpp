#include "kvdb/KvDbDatabase.h"

#include "kvdb/DxfReader.h"
#include "kvdb/DxfText.h"
#include "kvdb/KvDbDictionary.h"
#include "kvdb/KvDbInternal.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvResBuf.h"
#include "kvdb/KvRxClass.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

struct KvDbDatabase::FileData {
    FileData() = default;
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;
    ~FileData()
    {
        if (map)
            munmap(map, size);
    }
    const char* data() const { return map ? static_cast<const char*>(map) : copy.data(); }
    std::size_t length() const { return map ? size : copy.size(); }

    void* map = nullptr;
    std::size_t size = 0;
    std::vector<char> copy;
};

namespace {

// Library paths are UTF-16 with either separator; the file system wants UTF-8 with '/'.
std::string systemPath(const char16_t* path)
{
    std::string p = dxfUtf8(path ? std::u16string_view(path) : std::u16string_view());
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

} // namespace

KvDbDatabase::KvDbDatabase(bool buildDefaultDrawing, bool)
{
    kvdbInitLibrary();
    if (buildDefaultDrawing)
        buildDefault();
}

KvDbDatabase::~KvDbDatabase()
{
    if (kvdbHostApplicationServices()->workingDatabase() == this)
        kvdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

void KvDbDatabase::clear()
{
    m_objects.clear();
    m_byHandle.clear();
    m_groups.clear();
    m_classes.clear();
    m_strings.clear();
    m_file.reset();
    m_fileName.clear();
    m_readMessage.clear();
    m_versionName.clear();
    m_codePage.clear();
    m_fingerprintGuid.clear();
    m_versionGuid.clear();
    m_version = KvDb::kDHL_Unknown;
    m_binary = false;
    m_insunits = 0;
    m_lunits = 2;
    m_luprec = 4;
    m_measurement = 0;
    m_extmin = {1e20, 1e20, 1e20};
    m_extmax = {-1e20, -1e20, -1e20};
    m_insbase = {};
    m_tdcreate = m_tdupdate = KvDbDate();
    m_latitude = 37.795;
    m_longitude = -122.394;
    m_northDirection = 0.0;
    m_nextHandle = 1;
    m_layerZero = m_byLayerMaterial = m_byBlockMaterial = m_globalMaterial = KvDbObjectId();
    m_modelSpace = m_paperSpace = KvDbObjectId();
    m_blockTable = m_layerTable = m_linetypeTable = m_textStyleTable = m_ucsTable = m_viewTable = KvDbObjectId();
    m_viewportTable = m_regAppTable = m_dimStyleTable = KvDbObjectId();
    m_namedObjects = m_materialDictionary = KvDbObjectId();
}

void KvDbDatabase::buildDefault()
{
    clear();
    (void)DxfReader::readEmptyDrawing(*this);
}

std::string_view KvDbDatabase::keepString(std::string text)
{
    m_strings.push_back(std::make_unique<std::string>(std::move(text)));
    return *m_strings.back();
}

KvDbObject* KvDbDatabase::adopt(std::unique_ptr<KvDbObject> obj)
{
    obj->m_database = this;
    m_objects.push_back(std::move(obj));
    return m_objects.back().get();
}

Kv::ErrorStatus KvDbDatabase::readFile(const char16_t* fileName)
{
    kvdbInitLibrary();
    clear();
    m_fileName = fileName ? fileName : u"";
    std::string path = systemPath(fileName);
    auto file = std::make_unique<FileData>();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Kv::ErrorStatus es = errno == ENOENT || errno == ENOTDIR ? Kv::eFileNotFound : Kv::eFileAccessErr;
        m_readMessage = m_fileName + u": " + tavrErrorStatusText(es);
        return es;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_readMessage = m_fileName + u": " + tavrErrorStatusText(Kv::eFileAccessErr);
        return Kv::eFileAccessErr;
    }
    if (st.st_size > 0) {
        void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            ::close(fd);
            m_readMessage = m_fileName + u": " + tavrErrorStatusText(Kv::eFileAccessErr);
            return Kv::eFileAccessErr;
        }
        madvise(map, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
        file->map = map;
        file->size = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    m_file = std::move(file);
    DxfReader reader(*this, m_file->data(), m_file->length(), m_file->map != nullptr);
    Kv::ErrorStatus es = reader.read();
    if (es != Kv::eOk) {
        std::u16string message = m_fileName + u": " + dxfDecodeText(reader.message());
        std::u16string name = m_fileName;
        buildDefault();
        m_fileName = std::move(name);
        m_readMessage = std::move(message);
    }
    return es;
}

Kv::ErrorStatus KvDbDatabase::dxfIn(const char16_t* fileName, const char16_t*)
{
    try {
        return readFile(fileName);
    } catch (const std::bad_alloc&) {
        return Kv::eOutOfMemory;
    }
}

Kv::ErrorStatus KvDbDatabase::readDwgFile(const char16_t* fileName, int, bool, const char16_t*)
{
    // A file of the binary drawing format starts with "AC" and four digits
    // of its version; those files are not read here.
    std::string path = systemPath(fileName);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char head[6] = {};
        ssize_t n = ::read(fd, head, sizeof head);
        ::close(fd);
        if (n == 6 && head[0] == 'A' && head[1] == 'C' && head[2] >= '0' && head[2] <= '9' && head[3] >= '0' &&
            head[3] <= '9' && head[4] >= '0' && head[4] <= '9' && head[5] >= '0' && head[5] <= '9') {
            clear();
            buildDefault();
            m_fileName = fileName ? fileName : u"";
            m_readMessage = m_fileName + u": " + tavrErrorStatusText(Kv::eDwgNotSupported);
            return Kv::eDwgNotSupported;
        }
    }
    return dxfIn(fileName);
}

Kv::ErrorStatus KvDbDatabase::dxfInFromMemory(const char* data, std::size_t size, const char16_t* name)
{
    try {
        kvdbInitLibrary();
        clear();
        m_fileName = name ? name : u"";
        auto file = std::make_unique<FileData>();
        file->copy.assign(data, data + size);
        m_file = std::move(file);
        DxfReader reader(*this, m_file->data(), m_file->length());
        Kv::ErrorStatus es = reader.read();
        if (es != Kv::eOk) {
            std::u16string message = dxfDecodeText(reader.message());
            std::u16string keep = m_fileName;
            buildDefault();
            m_fileName = std::move(keep);
            m_readMessage = std::move(message);
        }
        return es;
    } catch (const std::bad_alloc&) {
        return Kv::eOutOfMemory;
    }
}

Kv::ErrorStatus KvDbDatabase::getFingerprintGuid(char16_t*& guid) const
{
    guid = nullptr;
    if (m_fingerprintGuid.empty())
        return Kv::eKeyNotFound;
    guid = kvutNewString(m_fingerprintGuid.c_str());
    return guid ? Kv::eOk : Kv::eOutOfMemory;
}

Kv::ErrorStatus KvDbDatabase::getVersionGuid(char16_t*& guid) const
{
    guid = nullptr;
    if (m_versionGuid.empty())
        return Kv::eKeyNotFound;
    guid = kvutNewString(m_versionGuid.c_str());
    return guid ? Kv::eOk : Kv::eOutOfMemory;
}

template <class T> Kv::ErrorStatus KvDbDatabase::openTable(KvDbObjectId id, T*& table, KvDb::OpenMode mode) const
{
    table = nullptr;
    if (id.isNull())
        return Kv::eKeyNotFound;
    return kvdbOpenObject(table, id, mode);
}

Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbBlockTable*& t, KvDb::OpenMode m) const { return openTable(m_blockTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbLayerTable*& t, KvDb::OpenMode m) const { return openTable(m_layerTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbLinetypeTable*& t, KvDb::OpenMode m) const { return openTable(m_linetypeTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbTextStyleTable*& t, KvDb::OpenMode m) const { return openTable(m_textStyleTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbUCSTable*& t, KvDb::OpenMode m) const { return openTable(m_ucsTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbViewTable*& t, KvDb::OpenMode m) const { return openTable(m_viewTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbViewportTable*& t, KvDb::OpenMode m) const { return openTable(m_viewportTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbRegAppTable*& t, KvDb::OpenMode m) const { return openTable(m_regAppTable, t, m); }
Kv::ErrorStatus KvDbDatabase::getSymbolTable(KvDbDimStyleTable*& t, KvDb::OpenMode m) const { return openTable(m_dimStyleTable, t, m); }

Kv::ErrorStatus KvDbDatabase::getNamedObjectsDictionary(KvDbDictionary*& dict, KvDb::OpenMode mode) const
{
    return openTable(m_namedObjects, dict, mode);
}

Kv::ErrorStatus KvDbDatabase::getMaterialDictionary(KvDbDictionary*& dict, KvDb::OpenMode mode) const
{
    return openTable(m_materialDictionary, dict, mode);
}

Kv::ErrorStatus KvDbDatabase::getKvDbObjectId(KvDbObjectId& id, bool, KvDbHandle handle) const
{
    KvDbObject* obj = findHandle(handle.value());
    if (!obj) {
        id = KvDbObjectId();
        return Kv::eKeyNotFound;
    }
    id = obj->objectId();
    return Kv::eOk;
}

KvDbObject* KvDbDatabase::findHandle(std::uint64_t handle) const
{
    auto it = std::lower_bound(m_byHandle.begin(), m_byHandle.end(), HandleEntry{handle, nullptr});
    return it != m_byHandle.end() && it->handle == handle ? it->object : nullptr;
}

KvResBuf* KvDbDatabase::groupsToChain(std::uint32_t begin, std::uint32_t count) const
{
    KvResBuf* head = nullptr;
    KvResBuf** tail = &head;
    if (begin > m_groups.size() || count > m_groups.size() - begin)
        return nullptr;
    for (std::uint32_t i = begin; i < begin + count; ++i) {
        const KvDbRawGroup& g = m_groups[i];
        KvResBuf* rb = kvutNewRb(g.code);
        if (!rb) {
            kvutRelRb(head);
            return nullptr;
        }
        *tail = rb;
        tail = &rb->rbnext;
        switch (static_cast<KvResBufKind>(g.kind)) {
        case KvResBufKind::kPoint:
            rb->resval.rpoint[0] = g.real;
            rb->resval.rpoint[1] = g.y;
            rb->resval.rpoint[2] = g.z;
            break;
        case KvResBufKind::kReal: rb->resval.rreal = g.real; break;
        case KvResBufKind::kInt16:
        case KvResBufKind::kBool: rb->resval.rint = static_cast<std::int16_t>(g.integer); break;
        case KvResBufKind::kInt32: rb->resval.rlong = static_cast<std::int32_t>(g.integer); break;
        case KvResBufKind::kInt64: rb->resval.rint64 = g.integer; break;
        case KvResBufKind::kBinary: {
            std::vector<unsigned char> bytes;
            if (m_binary) {
                bytes.assign(g.text.begin(), g.text.end());
            } else {
                for (std::size_t k = 0; k + 1 < g.text.size(); k += 2) {
                    auto hv = [](char c) {
                        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                            : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
                    };
                    bytes.push_back(static_cast<unsigned char>(hv(g.text[k]) << 4 | hv(g.text[k + 1])));
                }
            }
            rb->resval.rbinary.size = static_cast<std::uint32_t>(bytes.size());
            rb->resval.rbinary.data = new (std::nothrow) unsigned char[bytes.size() + 1];
            if (!rb->resval.rbinary.data) {
                kvutRelRb(head);
                return nullptr;
            }
            if (!bytes.empty())
                std::memcpy(rb->resval.rbinary.data, bytes.data(), bytes.size());
            break;
        }
        case KvResBufKind::kString:
        case KvResBufKind::kHandle: {
            std::u16string t = dxfDecodeText(g.text);
            rb->resval.rstring = kvutNewString(t.c_str());
            if (!rb->resval.rstring) {
                kvutRelRb(head);
                return nullptr;
            }
            break;
        }
        }
    }
    return head;
}

KvDbHostApplicationServices* kvdbHostApplicationServices()
{
    static KvDbHostApplicationServices services;
    return &services;
}

Kv::ErrorStatus kvdbDisplayPreviewFromDwg(const char16_t* fileName, HWND, const std::uint32_t*, bool* hasPreview)
{
    if (hasPreview)
        *hasPreview = false;
    struct stat st {};
    if (!fileName || stat(systemPath(fileName).c_str(), &st) != 0)
        return Kv::eFileNotFound;
    // DXF files keep no preview picture: there is nothing to draw.
    return Kv::eOk;
}
