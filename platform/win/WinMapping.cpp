/*
 * Builds memory-backed Windows file mappings on POSIX shared memory. A handle leads to a Mapping,
 * which holds that handle's rights and shares a Section, the owner of the descriptor. The registry
 * keeps weak references by name, so creating and opening a name in this process share one Section.
 * Views are recorded by address and hold references of their own, so a Section lives until its
 * last mapping and view are gone. Its destructor takes the registry lock, so a last reference must
 * not be dropped while that lock is held.
 */
#include "win/WinMapping.h"

#include "win/KernelObject.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

using namespace winimpl;

namespace {

// The shared memory itself; one per name in this process.
class Section
{
public:
    // A copy would close the same descriptor a second time.
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Takes over fd, which the destructor closes. An empty name marks an unnamed section, which is
    // in no registry; owner means that this process created the name and has to unlink it.
    Section(int fd, std::uint64_t size, bool writable, std::string name, bool owner)
        : m_fd(fd), m_size(size), m_writable(writable), m_name(std::move(name)), m_owner(owner)
    {
    }

    ~Section();

    int fd() const { return m_fd; }
    std::uint64_t size() const { return m_size; }
    bool writable() const { return m_writable; }

private:
    int m_fd;
    // The real length of the shared object, which for an existing name may differ from what the
    // caller asked for.
    std::uint64_t m_size;
    // What the descriptor allows; the rights of a single handle are in Mapping.
    bool m_writable;
    std::string m_name;
    bool m_owner;
};

// The references are weak so that the registry does not keep a section alive. byName is read and
// changed under lock.
struct Registry
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<Section>> byName;
};

Registry& Sections()
{
    // Never destroyed, because a Section released during exit still needs it in its destructor.
    static Registry* registry = new Registry;
    return *registry;
}

Section::~Section()
{
    if (!m_name.empty()) {
        Registry& registry = Sections();
        std::lock_guard<std::mutex> guard(registry.lock);
        auto it = registry.byName.find(m_name);
        // The weak reference to this section has expired by now. If another thread has since put a
        // new Section under the same name, that entry is live and has to stay.
        if (it != registry.byName.end() && it->second.expired()) {
            registry.byName.erase(it);
        }
        // Unlinking removes the name only: processes that have the object open or mapped keep it.
        if (m_owner) {
            ::shm_unlink(m_name.c_str());
        }
    }
    ::close(m_fd);
}

// Several of these can share one Section with different rights, for instance a read-only and a
// writable handle to the same name.
class Mapping final : public KernelObject
{
public:
    Mapping(std::shared_ptr<Section> section, bool canRead, bool canWrite)
        : KernelObject(ObjectKind::FileMapping), m_section(std::move(section)), m_canRead(canRead), m_canWrite(canWrite)
    {
    }

    const std::shared_ptr<Section>& section() const { return m_section; }
    bool canRead() const { return m_canRead; }
    bool canWrite() const { return m_canWrite; }

private:
    std::shared_ptr<Section> m_section;
    bool m_canRead;
    bool m_canWrite;
};

// The reference keeps the Section alive after the mapping handle is closed. length is kept because
// munmap needs it and the caller passes an address only.
struct View
{
    std::shared_ptr<Section> section;
    std::size_t length;
};

// Keyed by the exact address mmap returned, so a pointer into the middle of a view is not found.
struct Views
{
    std::mutex lock;
    std::map<const void*, View> byAddress;
};

Views& TheViews()
{
    static Views* views = new Views;
    return *views;
}

// Turns a Windows name into one for shm_open. "Local\Foo bar" loses its prefix and is encoded as
// Foo_20bar; '_' itself becomes _5F, so different names stay different. The user id in front keeps
// users apart.
std::string ShmName(const char* name)
{
    std::string n = name;
    static const char kLocal[] = "Local\\";
    if (n.compare(0, sizeof kLocal - 1, kLocal) == 0) {
        n.erase(0, sizeof kLocal - 1);
    }
    std::string encoded;
    // The bytes must be unsigned: a negative char would be sign-extended and give more than two
    // hex digits.
    for (unsigned char c : n) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-') {
            encoded += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", c);
            encoded += hex;
        }
    }
    std::string result = "/carrow-win." + std::to_string(::getuid()) + "." + encoded;
    if (result.size() > 200) {
        // Too long for a shared-memory name: a hash of the whole name keeps it distinct.
        std::uint64_t h = 1469598103934665603ull;
        // The hash covers n, whose prefix is already gone, so a long name gives the same result
        // with and without "Local\". The result has 160 + 1 + 16 = 177 characters.
        for (unsigned char c : n) {
            h = (h ^ c) * 1099511628211ull;
        }
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
        result = result.substr(0, 160) + "~" + hash;
    }
    return result;
}

// The caller must hold registry.lock. The answer is also null when the entry is still there but
// its section has lost its last reference, so the caller opens the object anew.
std::shared_ptr<Section> FindSection(Registry& registry, const std::string& name)
{
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second.lock();
}

HANDLE InsertMapping(std::shared_ptr<Section> section, bool canRead, bool canWrite)
{
    return InsertHandle(std::make_shared<Mapping>(std::move(section), canRead, canWrite));
}

} // namespace

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                          LPCSTR lpName)
{
    if (hFile != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The low byte holds the page protection; higher bits, such as SEC_COMMIT, are ignored.
    const DWORD protection = flProtect & 0xFFu;
    // High 1 and low 0 make 4294967296 bytes. A size of 0 is refused, as there is no file to take
    // the length from.
    const std::uint64_t size = (static_cast<std::uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if ((protection != PAGE_READONLY && protection != PAGE_READWRITE) || size == 0 ||
        size > static_cast<std::uint64_t>(INT64_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool writable = protection == PAGE_READWRITE;

    try {
        if (lpName == nullptr || lpName[0] == '\0') {
            const int fd = ::memfd_create("carrow-win-mapping", MFD_CLOEXEC);
            if (fd < 0) {
                SetLastError(WinErrorFromErrno(errno));
                return nullptr;
            }
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
                const int err = errno;
                ::close(fd);
                // EFBIG and EINVAL here mean a length the system cannot give, which is reported as
                // lack of memory.
                SetLastError(err == EFBIG || err == EINVAL ? ERROR_NOT_ENOUGH_MEMORY : WinErrorFromErrno(err));
                return nullptr;
            }
            // The Section counts as writable even for PAGE_READONLY; the limit sits in the
            // handle's Mapping.
            HANDLE h = InsertMapping(std::make_shared<Section>(fd, size, true, std::string(), false), true, writable);
            // Callers tell a new mapping from an existing one by the last error, so an older code
            // must not be left standing.
            if (h != nullptr) {
                SetLastError(ERROR_SUCCESS);
            }
            return h;
        }

        const std::string name = ShmName(lpName);
        Registry& registry = Sections();
        // Declared outside the locked block, so that a last reference dropped on the way out is
        // released after the guard. ~Section locks the registry itself and would deadlock under
        // it.
        std::shared_ptr<Section> section;
        bool existed = false;
        {
            // Held from the search to the new entry in byName, so two threads cannot both make a
            // Section for one name.
            std::lock_guard<std::mutex> guard(registry.lock);
            section = FindSection(registry, name);
            existed = section != nullptr;
            if (!section) {
                // O_EXCL lets one creator win, which sets the size and later unlinks the name.
                // Others get EEXIST and join the object with the size it has, whatever they asked
                // for.
                int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                bool owner = fd >= 0;
                if (fd < 0 && errno == EEXIST) {
                    fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
                    existed = true;
                }
                if (fd < 0) {
                    SetLastError(WinErrorFromErrno(errno));
                    return nullptr;
                }
                std::uint64_t actual = size;
                if (owner) {
                    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
                        // errno is saved before the cleanup calls can change it. The name is
                        // removed again so that no object without a size stays behind.
                        const int err = errno;
                        ::close(fd);
                        ::shm_unlink(name.c_str());
                        SetLastError(err == EFBIG || err == EINVAL ? ERROR_NOT_ENOUGH_MEMORY : WinErrorFromErrno(err));
                        return nullptr;
                    }
                } else {
                    struct stat st {};
                    if (::fstat(fd, &st) != 0) {
                        const int err = errno;
                        ::close(fd);
                        SetLastError(WinErrorFromErrno(err));
                        return nullptr;
                    }
                    actual = static_cast<std::uint64_t>(st.st_size);
                }
                section = std::make_shared<Section>(fd, actual, true, name, owner);
                registry.byName[name] = section;
            }
        }
        HANDLE h = InsertMapping(section, true, writable);
        if (h != nullptr) {
            SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        }
        return h;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HANDLE OpenFileMappingA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName)
{
    if (lpName == nullptr || lpName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool wantWrite = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    // Write and copy access both imply reading; a request with none of the three bits is refused.
    const bool wantRead = (dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
    if (!wantRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        const std::string name = ShmName(lpName);
        Registry& registry = Sections();
        std::shared_ptr<Section> section;
        {
            std::lock_guard<std::mutex> guard(registry.lock);
            section = FindSection(registry, name);
            if (!section) {
                int fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
                bool writable = true;
                // Falls back to a read-only descriptor when no writing is wanted. Later opens in
                // this process share that Section, so a write request for the name is denied while
                // it lives.
                if (fd < 0 && errno == EACCES && !wantWrite) {
                    fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
                    writable = false;
                }
                if (fd < 0) {
                    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : WinErrorFromErrno(errno));
                    return nullptr;
                }
                struct stat st {};
                if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
                    // A mapping still being made by its creator has no size yet.
                    ::close(fd);
                    SetLastError(ERROR_FILE_NOT_FOUND);
                    return nullptr;
                }
                // owner is false, so releasing this Section leaves the name in place for its
                // creator.
                section = std::make_shared<Section>(fd, static_cast<std::uint64_t>(st.st_size), writable, name, false);
                registry.byName[name] = section;
            }
        }
        if (wantWrite && !section->writable()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return InsertMapping(section, true, wantWrite);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap)
{
    auto mapping = LookupAs<Mapping>(hFileMappingObject, ObjectKind::FileMapping);
    if (!mapping) {
        return nullptr;
    }
    // FILE_MAP_ALL_ACCESS contains the FILE_MAP_COPY bit, so that exact value is kept out here and
    // gives a shared writable view.
    const bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0 && dwDesiredAccess != FILE_MAP_ALL_ACCESS;
    const bool write = !copy && (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    const bool read = copy || write || (dwDesiredAccess & FILE_MAP_READ) != 0;
    if (!read) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A copy view needs no write right on the handle: it is mapped MAP_PRIVATE, so its changes
    // stay in private pages and do not reach the section.
    if ((write && !mapping->canWrite()) || !mapping->canRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::uint64_t offset = (static_cast<std::uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % WIN_ALLOCATION_GRANULARITY != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    const std::shared_ptr<Section>& section = mapping->section();
    // Comes before the subtraction, which would wrap for an offset past the end.
    if (offset >= section->size()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::uint64_t available = section->size() - offset;
    // For a section of 10000 bytes and offset 0, a count of 0 maps all 10000, while 10001 is
    // denied.
    const std::uint64_t length = dwNumberOfBytesToMap == 0 ? available : dwNumberOfBytesToMap;
    if (length > available) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
    void* base = ::mmap(nullptr, static_cast<std::size_t>(length), prot, copy ? MAP_PRIVATE : MAP_SHARED, section->fd(),
                        static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        // EACCES is what mmap gives for a shared writable view of a read-only descriptor.
        SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        Views& views = TheViews();
        std::lock_guard<std::mutex> guard(views.lock);
        // UnmapViewOfFile finds views through this entry alone, so if it cannot be stored the
        // memory is unmapped again.
        views.byAddress[base] = View{section, static_cast<std::size_t>(length)};
    } catch (const std::bad_alloc&) {
        ::munmap(base, static_cast<std::size_t>(length));
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return base;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress)
{
    View view;
    {
        Views& views = TheViews();
        std::lock_guard<std::mutex> guard(views.lock);
        auto it = views.byAddress.find(lpBaseAddress);
        if (it == views.byAddress.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // The entry goes before munmap. Once the address is free, another thread's mmap may get it
        // and record a new view there, which a later erase would remove.
        view = std::move(it->second);
        views.byAddress.erase(it);
    }
    ::munmap(const_cast<void*>(lpBaseAddress), view.length);
    // The section may die here, outside the views' lock.
    view.section.reset();
    return TRUE;
}

// Reports the Section's real size, so a caller that joined an existing name can learn how large
// the object is.
BOOL GetFileMappingSize(HANDLE hFileMappingObject, ULONGLONG* lpSize)
{
    auto mapping = LookupAs<Mapping>(hFileMappingObject, ObjectKind::FileMapping);
    if (!mapping) {
        return FALSE;
    }
    if (lpSize == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpSize = mapping->section()->size();
    return TRUE;
}

// The answer is the length recorded by MapViewOfFile, not rounded up to whole pages; 0 means that
// no view starts at this address.
SIZE_T GetMappedViewSize(LPCVOID lpBaseAddress)
{
    Views& views = TheViews();
    std::lock_guard<std::mutex> guard(views.lock);
    auto it = views.byAddress.find(lpBaseAddress);
    if (it == views.byAddress.end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return 0;
    }
    return it->second.length;
}
