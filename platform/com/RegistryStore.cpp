#include "com/RegistryStore.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Fold(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SplitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    parts.clear();
    size_t start = 0;
    while (true) {
        const size_t sep = path.find('\\', start);
        const std::string_view part = path.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (part.empty())
            return false;
        parts.push_back(part);
        if (sep == std::string_view::npos)
            return true;
        start = sep + 1;
    }
}

constexpr const char* kMagic = "CarrowRegistry 1";
// A registry file larger than this is not one this store wrote.
constexpr off_t kMaxFileSize = 256 * 1024 * 1024;

std::string Escape(std::string_view s)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view s, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        if (i + 2 >= s.size())
            return false;
        const int hi = Hex(s[i + 1]);
        const int lo = Hex(s[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return;
        start = tab + 1;
    }
}

} // namespace

struct RegistryStore::Key
{
    struct Value
    {
        std::string name;
        RegistryValue value;
    };
    std::string name;
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by folded name
    std::map<std::string, Value> values; // by folded name

    std::unique_ptr<Key> Clone() const
    {
        auto copy = std::make_unique<Key>();
        copy->name = name;
        copy->values = values;
        for (const auto& [folded, sub] : subkeys)
            copy->subkeys.emplace(folded, sub->Clone());
        return copy;
    }
};

RegistryStore::Snapshot::Snapshot(std::unique_ptr<Key> root) : m_root(std::move(root)) {}

RegistryStore::Snapshot::~Snapshot() = default;

namespace {

using Key = RegistryStore::Key;

const Key* Find(const Key& root, std::string_view path)
{
    std::vector<std::string_view> parts;
    if (!SplitPath(path, parts))
        return nullptr;
    const Key* key = &root;
    for (std::string_view part : parts) {
        const auto it = key->subkeys.find(Fold(part));
        if (it == key->subkeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

Key* FindOrCreate(Key& root, std::string_view path)
{
    std::vector<std::string_view> parts;
    if (!SplitPath(path, parts))
        return nullptr;
    Key* key = &root;
    for (std::string_view part : parts) {
        auto& slot = key->subkeys[Fold(part)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = std::string(part);
        }
        key = slot.get();
    }
    return key;
}

void WriteKey(const Key& key, const std::string& path, std::string& out, size_t& lines)
{
    if (!path.empty()) {
        out += "K\t" + Escape(path) + "\n";
        ++lines;
        for (const auto& [folded, v] : key.values) {
            if (v.value.kind == RegistryValue::Kind::String)
                out += "S\t" + Escape(path) + "\t" + Escape(v.name) + "\t" + Escape(v.value.text) + "\n";
            else
                out += "N\t" + Escape(path) + "\t" + Escape(v.name) + "\t" + std::to_string(v.value.number) + "\n";
            ++lines;
        }
    }
    for (const auto& [folded, sub] : key.subkeys)
        WriteKey(*sub, path.empty() ? sub->name : path + "\\" + sub->name, out, lines);
}

bool ParseNumber(std::string_view s, std::uint32_t& out)
{
    if (s.empty() || s.size() > 10)
        return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

// Parses the whole text into `root`; on failure `error` names the line.
bool ParseFile(const std::string& text, Key& root, std::string& error)
{
    std::vector<std::string_view> fields;
    size_t lineNo = 0;
    size_t entries = 0;
    bool ended = false;
    size_t pos = 0;
    const std::string_view all(text);
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < all.size()) {
        const size_t nl = all.find('\n', pos);
        if (nl == std::string_view::npos) {
            ++lineNo;
            return fail("line not terminated (file cut short)");
        }
        const std::string_view line = all.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (ended)
            return fail("data after the end mark");
        if (lineNo == 1) {
            if (line != kMagic)
                return fail("not a registry file");
            continue;
        }
        SplitFields(line, fields);
        if (fields[0] == "E") {
            std::uint32_t count = 0;
            if (fields.size() != 2 || !ParseNumber(fields[1], count) || count != entries)
                return fail("entry count does not match");
            ended = true;
            continue;
        }
        std::string path;
        if (fields.size() < 2 || !Unescape(fields[1], path))
            return fail("malformed key path");
        if (fields[0] == "K") {
            if (fields.size() != 2 || !FindOrCreate(root, path))
                return fail("malformed key line");
        } else if (fields[0] == "S" || fields[0] == "N") {
            std::string name;
            if (fields.size() != 4 || !Unescape(fields[2], name))
                return fail("malformed value line");
            Key* key = FindOrCreate(root, path);
            if (!key)
                return fail("malformed key path");
            RegistryValue value;
            if (fields[0] == "S") {
                if (!Unescape(fields[3], value.text))
                    return fail("malformed string value");
            } else {
                value.kind = RegistryValue::Kind::Number;
                if (!ParseNumber(fields[3], value.number))
                    return fail("malformed number value");
            }
            key->values[Fold(name)] = Key::Value{name, value};
        } else {
            return fail("unknown line kind");
        }
        ++entries;
    }
    if (lineNo == 0)
        return fail("empty file");
    if (!ended) {
        ++lineNo;
        return fail("end mark missing (file cut short)");
    }
    return true;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore() : m_root(std::make_unique<Key>()) {}

RegistryStore::~RegistryStore() = default;

RegistryStatus RegistryStore::CreateKey(std::string_view path)
{
    std::lock_guard lock(m_mutex);
    return FindOrCreate(*m_root, path) ? RegistryStatus::Ok : RegistryStatus::BadName;
}

bool RegistryStore::KeyExists(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    return Find(*m_root, path) != nullptr;
}

RegistryStatus RegistryStore::DeleteKey(std::string_view path)
{
    std::lock_guard lock(m_mutex);
    const size_t sep = path.rfind('\\');
    Key* parent = m_root.get();
    std::string_view leaf = path;
    if (sep != std::string_view::npos) {
        parent = const_cast<Key*>(Find(*m_root, path.substr(0, sep)));
        leaf = path.substr(sep + 1);
    }
    if (leaf.empty())
        return RegistryStatus::BadName;
    if (!parent)
        return RegistryStatus::NotFound;
    return parent->subkeys.erase(Fold(leaf)) ? RegistryStatus::Ok : RegistryStatus::NotFound;
}

RegistryStatus RegistryStore::SetString(std::string_view path, std::string_view name, std::string_view text)
{
    std::lock_guard lock(m_mutex);
    Key* key = FindOrCreate(*m_root, path);
    if (!key)
        return RegistryStatus::BadName;
    RegistryValue value;
    value.text = std::string(text);
    key->values[Fold(name)] = Key::Value{std::string(name), value};
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::SetNumber(std::string_view path, std::string_view name, std::uint32_t number)
{
    std::lock_guard lock(m_mutex);
    Key* key = FindOrCreate(*m_root, path);
    if (!key)
        return RegistryStatus::BadName;
    RegistryValue value;
    value.kind = RegistryValue::Kind::Number;
    value.number = number;
    key->values[Fold(name)] = Key::Value{std::string(name), value};
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::GetValue(std::string_view path, std::string_view name, RegistryValue& out) const
{
    std::lock_guard lock(m_mutex);
    const Key* key = Find(*m_root, path);
    if (!key)
        return RegistryStatus::NotFound;
    const auto it = key->values.find(Fold(name));
    if (it == key->values.end())
        return RegistryStatus::NotFound;
    out = it->second.value;
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::GetString(std::string_view path, std::string_view name, std::string& out) const
{
    RegistryValue value;
    const RegistryStatus status = GetValue(path, name, value);
    if (status != RegistryStatus::Ok)
        return status;
    if (value.kind != RegistryValue::Kind::String)
        return RegistryStatus::WrongType;
    out = value.text;
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::DeleteValue(std::string_view path, std::string_view name)
{
    std::lock_guard lock(m_mutex);
    Key* key = const_cast<Key*>(Find(*m_root, path));
    if (!key)
        return RegistryStatus::NotFound;
    return key->values.erase(Fold(name)) ? RegistryStatus::Ok : RegistryStatus::NotFound;
}

std::vector<std::string> RegistryStore::SubKeyNames(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    if (const Key* key = Find(*m_root, path)) {
        for (const auto& [folded, sub] : key->subkeys)
            names.push_back(sub->name);
    }
    return names;
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    if (const Key* key = Find(*m_root, path)) {
        for (const auto& [folded, v] : key->values)
            names.push_back(v.name);
    }
    return names;
}

bool RegistryStore::IsKeyEmpty(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    const Key* key = Find(*m_root, path);
    return key && key->subkeys.empty() && key->values.empty();
}

void RegistryStore::Clear()
{
    std::lock_guard lock(m_mutex);
    m_root = std::make_unique<Key>();
}

RegistryStatus RegistryStore::Bind(const std::string& file, std::string* error)
{
    std::lock_guard lock(m_mutex);
    return LoadLocked(file, error, true);
}

std::string RegistryStore::BoundFile() const
{
    std::lock_guard lock(m_mutex);
    return m_file;
}

RegistryStatus RegistryStore::LoadFrom(const std::string& file, std::string* error)
{
    std::lock_guard lock(m_mutex);
    return LoadLocked(file, error, false);
}

RegistryStatus RegistryStore::LoadLocked(const std::string& file, std::string* error, bool bind)
{
    auto report = [&](RegistryStatus status, const std::string& why) {
        if (error)
            *error = file + ": " + why;
        return status;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && bind) {
            // A registry that was never written is an empty one.
            m_root = std::make_unique<Key>();
            m_file = file;
            return RegistryStatus::Ok;
        }
        return report(errno == ENOENT ? RegistryStatus::NotFound : RegistryStatus::IoError, std::strerror(errno));
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return report(RegistryStatus::IoError, "not a regular file");
    }
    if (info.st_size > kMaxFileSize) {
        ::close(fd);
        return report(RegistryStatus::Corrupt, "too large for a registry file");
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != text.size())
        return report(RegistryStatus::IoError, "short read");
    auto root = std::make_unique<Key>();
    std::string why;
    if (!ParseFile(text, *root, why))
        return report(RegistryStatus::Corrupt, why);
    m_root = std::move(root);
    if (bind)
        m_file = file;
    return RegistryStatus::Ok;
}

RegistryStatus RegistryStore::Commit(std::string* error) const
{
    std::string file;
    {
        std::lock_guard lock(m_mutex);
        file = m_file;
    }
    if (file.empty())
        return RegistryStatus::Ok;
    return SaveTo(file, error);
}

RegistryStatus RegistryStore::SaveTo(const std::string& file, std::string* error) const
{
    std::string text = std::string(kMagic) + "\n";
    size_t lines = 0;
    {
        std::lock_guard lock(m_mutex);
        WriteKey(*m_root, std::string(), text, lines);
    }
    text += "E\t" + std::to_string(lines) + "\n";

    auto report = [&](const std::string& why) {
        if (error)
            *error = file + ": " + why;
        return RegistryStatus::IoError;
    };
    static std::atomic<unsigned> counter{0};
    const std::string temp = file + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return report(std::strerror(errno));
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return report(std::strerror(written ? errno : savedErrno));
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return report(why);
    }
    // The rename itself must reach the disk for the new registry to survive
    // a crash; a directory that cannot be synced still holds a whole file.
    const size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : file.substr(0, slash));
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return RegistryStatus::Ok;
}

std::unique_ptr<RegistryStore::Snapshot> RegistryStore::TakeSnapshot() const
{
    std::lock_guard lock(m_mutex);
    return std::make_unique<Snapshot>(m_root->Clone());
}

void RegistryStore::Restore(const Snapshot& snapshot)
{
    std::lock_guard lock(m_mutex);
    m_root = snapshot.m_root->Clone();
}
