/*
 * Turns a runtime class name into a cached entry whose factory makes the wrapper, so the class
 * dictionary is searched just when a name has no entry yet. A lookup tries the last answer, then
 * the name index, then learns a new entry from the class's ancestors. wrap and isKindOf both go
 * through that lookup and differ in the part of the entry they use: the factory or the descriptor.
 * The list owns the entries, while the index and the last answer point into it, so code that
 * removes an entry must clear those too.
 */
#include "drawing/inproc/UlvoClassMapper.h"

#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "drawing/inproc/UlvoWrappers.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvRxDictionary.h"

#include <list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Besides making nothing, its address is the mark of a negative entry: Learn, the purge and
// isNegative compare against it, so no class that can be wrapped may use it as its factory.
DrawingDrawable* NullFactory(KvRxObject*)
{
    return nullptr;
}

struct BuiltIn {
    const char16_t* name;
    UlvoDescAccessor accessor;
    UlvoFactory factory;
};

const BuiltIn kBuiltIns[] = {
    {u"KvGiDrawable", &KvGiDrawable::desc, &UlvoMakeDrawable},
    {u"KvDbObject", &KvDbObject::desc, &UlvoMakeObject},
    {u"KvDbEntity", &KvDbEntity::desc, &UlvoMakeEntity},
    {u"KvDbBlockReference", &KvDbBlockReference::desc, &UlvoMakeBlockReference},
    {u"KvDbCurve", &KvDbCurve::desc, &UlvoMakeCurve},
    {u"KvDbProxyEntity", &KvDbProxyEntity::desc, &UlvoMakeProxyEntity},
    {u"KvDbPoint", &KvDbPoint::desc, &UlvoMakePoint},
    {u"KvDbMaterial", &KvDbMaterial::desc, &UlvoMakeMaterial},
    {u"KvDbSymbolTableRecord", &KvDbSymbolTableRecord::desc, &UlvoMakeSymbolTableRecord},
    {u"KvDbBlockTableRecord", &KvDbBlockTableRecord::desc, &UlvoMakeBlockTableRecord},
    {u"KvDbLayerTableRecord", &KvDbLayerTableRecord::desc, &UlvoMakeLayerTableRecord},
    {u"KvDbUCSTableRecord", &KvDbUCSTableRecord::desc, &UlvoMakeUCSTableRecord},
    {u"KvDbViewTableRecord", &KvDbViewTableRecord::desc, &UlvoMakeViewTableRecord},
    {u"KvDb3dSolid", &KvDb3dSolid::desc, &UlvoMake3dSolid},
};

struct MapperState {
    // A list, because byName and lastEntry hold pointers to its elements, which must not move when
    // entries are added.
    std::list<UlvoClassMapperEntry> entries;
    std::unordered_map<std::u16string_view, UlvoClassMapperEntry*> byName;
    std::set<std::u16string, std::less<>> names; // learned and negative names
    bool builtInsRegistered = false;
    const char16_t* lastName = nullptr;
    const UlvoClassMapperEntry* lastEntry = nullptr;
    std::size_t dictionaryLookups = 0;
};

MapperState& State()
{
    static MapperState state;
    return state;
}

UlvoClassMapperEntry* Add(MapperState& s, const char16_t* name, UlvoDescAccessor accessor, KvRxClass* desc,
                          UlvoFactory factory, bool copyName)
{
    // The caller's name may not outlive the call, so the text is kept in the set, whose nodes stay
    // in place as it grows.
    if (copyName)
        name = s.names.emplace(name).first->c_str();
    s.entries.push_back({name, accessor, desc, factory});
    UlvoClassMapperEntry* e = &s.entries.back();
    s.byName[std::u16string_view(name)] = e;
    return e;
}

void RegisterBuiltIns(MapperState& s)
{
    for (std::size_t i = std::size(kBuiltIns); i-- > 0;)
        Add(s, kBuiltIns[i].name, kBuiltIns[i].accessor, nullptr, kBuiltIns[i].factory, false);
    s.builtInsRegistered = true;
}

const KvRxClass* FindClass(MapperState& s, const char16_t* name)
{
    ++s.dictionaryLookups;
    KvRxDictionary* registry = kvrxSysRegistry();
    KvRxDictionary* classes = registry ? KvRxDictionary::cast(registry->at(u"ClassDictionary")) : nullptr;
    return classes ? KvRxClass::cast(classes->at(name)) : nullptr;
}

UlvoClassMapperEntry* Learn(MapperState& s, const char16_t* name)
{
    if (const KvRxClass* cls = FindClass(s, name)) {
        // Starts at the parent, since the class itself has just missed in byName. A class derived
        // from KvDbCurve through an unmet class skips that one and takes the UlvoMakeCurve
        // factory, but keeps its own descriptor. The classes passed on the way get no entry.
        for (const KvRxClass* up = cls->myParent(); up != nullptr; up = up->myParent()) {
            auto it = s.byName.find(std::u16string_view(up->name()));
            // A negative ancestor wraps nothing; one further up may.
            if (it == s.byName.end() || it->second->factory == &NullFactory)
                continue;
            return Add(s, name, nullptr, const_cast<KvRxClass*>(cls), it->second->factory, true);
        }
    }
    // Reached both for a name the dictionary does not have and for a class with no usable
    // ancestor. Storing the miss keeps later lookups of the name out of the dictionary until the
    // purge.
    return Add(s, name, nullptr, KvDbZarnUnsupported::desc(), &NullFactory, true);
}

} // namespace

namespace UlvoClassMapper {

const UlvoClassMapperEntry* lookup(const char16_t* className)
{
    if (className == nullptr)
        return nullptr;
    MapperState& s = State();
    if (!s.builtInsRegistered)
        RegisterBuiltIns(s);
    // The same name pointer as last time is the common case while a block's
    // entities are wrapped; the content is checked too, because a caller's
    // buffer may hold another name at the same address.
    if (className == s.lastName && s.lastEntry != nullptr &&
        std::u16string_view(className) == std::u16string_view(s.lastEntry->name))
        return s.lastEntry;
    s.lastName = className;
    UlvoClassMapperEntry* entry;
    auto it = s.byName.find(std::u16string_view(className));
    entry = it != s.byName.end() ? it->second : Learn(s, className);
    s.lastEntry = entry;
    if (entry->desc == nullptr && entry->accessor != nullptr)
        entry->desc = entry->accessor();
    return entry;
}

DrawingDrawable* wrap(KvGiDrawable* object)
{
    if (object == nullptr)
        return nullptr;
    const KvRxClass* cls = object->isA();
    if (cls == nullptr)
        return nullptr;
    const UlvoClassMapperEntry* entry = lookup(cls->name());
    return entry != nullptr && entry->factory != nullptr ? entry->factory(object) : nullptr;
}

bool isKindOf(const KvRxObject* object, const char16_t* className)
{
    const UlvoClassMapperEntry* entry = lookup(className);
    if (object == nullptr || entry == nullptr || entry->desc == nullptr)
        return false;
    return object->isKindOf(entry->desc);
}

void purgeNegativeEntries()
{
    MapperState& s = State();
    for (auto it = s.entries.begin(); it != s.entries.end();) {
        if (it->factory != &NullFactory) {
            ++it;
            continue;
        }
        // The index key is a view of the name's text, so it goes first; the set node that holds
        // the text goes last, after the entry that points to it.
        s.byName.erase(std::u16string_view(it->name));
        auto name = s.names.find(std::u16string_view(it->name));
        it = s.entries.erase(it);
        if (name != s.names.end())
            s.names.erase(name);
    }
    // The remembered entry may be one of those just freed; without the reset the next lookup could
    // read its name.
    s.lastName = nullptr;
    s.lastEntry = nullptr;
}

bool isNegative(const UlvoClassMapperEntry* entry)
{
    return entry != nullptr && entry->factory == &NullFactory;
}

std::size_t entryCount()
{
    return State().entries.size();
}

std::size_t dictionaryLookups()
{
    return State().dictionaryLookups;
}

} // namespace UlvoClassMapper
