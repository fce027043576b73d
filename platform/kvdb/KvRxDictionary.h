// Drawing-library stand-in: a dictionary of runtime objects by UTF-16 name.
// The system registry and its class dictionary are of this type. The
// dictionary owns what is put in it.
#pragma once

#include "kvdb/KvRxObject.h"

#include <map>
#include <memory>
#include <string>

class KvRxDictionary : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvRxDictionary);

public:
    KvRxDictionary() = default;
    KvRxDictionary(const KvRxDictionary&) = delete;
    KvRxDictionary& operator=(const KvRxDictionary&) = delete;

    // Null when the key is absent; reading never inserts.
    KvRxObject* at(const char16_t* key) const;
    // Stores the object under the key and answers the object that was there,
    // which the caller then owns (null when there was none).
    KvRxObject* atPut(const char16_t* key, KvRxObject* obj);
    // Takes the object out without deleting it; the caller owns it.
    KvRxObject* remove(const char16_t* key);
    unsigned numEntries() const { return static_cast<unsigned>(m_entries.size()); }

    template <class F> void forEach(F&& f) const
    {
        for (auto& [k, v] : m_entries)
            f(k, v.get());
    }

private:
    std::map<std::u16string, std::unique_ptr<KvRxObject>, std::less<>> m_entries;
};
