// COM stand-in: the system registry as a tree of keys kept in a file. Key
// paths are separated by '\' and compared without regard to ASCII case, the
// first component being a root such as "HKEY_CLASSES_ROOT". A key holds
// named values (the empty name is the key's default value) of two kinds,
// strings (UTF-8) and 32-bit numbers.
//
// A store is process memory until it is bound to a file. Bind reads the file
// (a missing file is an empty registry); Commit writes the whole tree to a
// temporary file beside it and renames it over the old one, so the file on
// disk is always either the old or the new registry. A file that cannot be
// read as a registry is refused: the store and the file stay as they were.
// All operations are safe to call from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class RegistryStatus {
    Ok,
    NotFound, // no such key, value or file
    WrongType, // the value exists with the other kind
    BadName, // an empty path component, or a key name holding '\'
    Corrupt, // the file is not a registry this store wrote
    IoError, // the file could not be read or written
};

struct RegistryValue
{
    enum class Kind { String, Number };
    Kind kind = Kind::String;
    std::string text;
    std::uint32_t number = 0;
};

class RegistryStore
{
public:
    RegistryStore();
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Creates the key and any missing parents.
    [[nodiscard]] RegistryStatus CreateKey(std::string_view path);
    bool KeyExists(std::string_view path) const;
    // Removes the key with everything below it.
    [[nodiscard]] RegistryStatus DeleteKey(std::string_view path);
    // Creates the key when needed.
    [[nodiscard]] RegistryStatus SetString(std::string_view path, std::string_view name, std::string_view text);
    [[nodiscard]] RegistryStatus SetNumber(std::string_view path, std::string_view name, std::uint32_t number);
    [[nodiscard]] RegistryStatus GetValue(std::string_view path, std::string_view name, RegistryValue& out) const;
    [[nodiscard]] RegistryStatus GetString(std::string_view path, std::string_view name, std::string& out) const;
    [[nodiscard]] RegistryStatus DeleteValue(std::string_view path, std::string_view name);
    // Names as first written, in case-insensitive order. Empty for a missing key.
    std::vector<std::string> SubKeyNames(std::string_view path) const;
    std::vector<std::string> ValueNames(std::string_view path) const;
    // True for a key with neither subkeys nor values.
    bool IsKeyEmpty(std::string_view path) const;
    void Clear();

    // Replaces the contents by those of the file and remembers it for Commit.
    // On Corrupt or IoError nothing changes and `error` tells why.
    [[nodiscard]] RegistryStatus Bind(const std::string& file, std::string* error = nullptr);
    std::string BoundFile() const;
    // Saves to the bound file; Ok without doing anything when unbound.
    [[nodiscard]] RegistryStatus Commit(std::string* error = nullptr) const;
    [[nodiscard]] RegistryStatus SaveTo(const std::string& file, std::string* error = nullptr) const;
    // Reads a file without binding it; same refusal rules as Bind.
    [[nodiscard]] RegistryStatus LoadFrom(const std::string& file, std::string* error = nullptr);

    struct Key;

    // The contents at one moment, for undoing a failed batch of changes.
    class Snapshot
    {
    public:
        explicit Snapshot(std::unique_ptr<Key> root);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

    private:
        friend class RegistryStore;
        std::unique_ptr<Key> m_root;
    };
    std::unique_ptr<Snapshot> TakeSnapshot() const;
    void Restore(const Snapshot& snapshot);

private:
    RegistryStatus LoadLocked(const std::string& file, std::string* error, bool bind);

    mutable std::mutex m_mutex;
    std::unique_ptr<Key> m_root;
    std::string m_file;
};
