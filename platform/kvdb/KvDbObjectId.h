// Drawing-library stand-in: object ids and handles. A handle is the 64-bit
// number a drawing file gives an object; an id names one object of one
// open database for the database's life. A null id names nothing.
#pragma once

#include <cstdint>
#include <functional>

class KvDbObject;
class KvDbDatabase;

class KvDbHandle {
public:
    constexpr KvDbHandle() = default;
    constexpr explicit KvDbHandle(std::uint64_t value) : m_value(value) {}
    constexpr std::uint64_t value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }
    constexpr explicit operator std::uint64_t() const { return m_value; }
    constexpr bool operator==(const KvDbHandle& o) const { return m_value == o.m_value; }
    constexpr bool operator!=(const KvDbHandle& o) const { return m_value != o.m_value; }

private:
    std::uint64_t m_value = 0;
};

class KvDbObjectId {
public:
    constexpr KvDbObjectId() = default;

    static const KvDbObjectId kNull;

    bool isNull() const { return m_object == nullptr; }
    bool isValid() const { return m_object != nullptr; }
    // The handle of the object named; a null handle for a null id.
    KvDbHandle handle() const;
    KvDbDatabase* database() const;
    bool isErased() const;
    // The id as one 64-bit value and back, for callers that carry ids as
    // plain numbers; the value is only meaningful inside this process.
    std::uint64_t asOldId() const { return reinterpret_cast<std::uintptr_t>(m_object); }
    static KvDbObjectId fromOldId(std::uint64_t value)
    {
        KvDbObjectId id;
        id.m_object = reinterpret_cast<KvDbObject*>(static_cast<std::uintptr_t>(value));
        return id;
    }

    bool operator==(const KvDbObjectId& o) const { return m_object == o.m_object; }
    bool operator!=(const KvDbObjectId& o) const { return m_object != o.m_object; }
    bool operator<(const KvDbObjectId& o) const { return std::less<const KvDbObject*>()(m_object, o.m_object); }

private:
    friend class KvDbObject;
    friend class KvDbDatabase;
    friend struct KvDbObjectIdAccess;
    KvDbObject* m_object = nullptr;
};

inline const KvDbObjectId KvDbObjectId::kNull{};

template <> struct std::hash<KvDbObjectId> {
    std::size_t operator()(const KvDbObjectId& id) const noexcept { return std::hash<std::uint64_t>()(id.asOldId()); }
};
