#pragma once
// Finds, for a library runtime class name, the wrapper factory to use. The
// fourteen built-in classes are registered on the first lookup; a class the
// mapper has not met is looked up once in the library's class dictionary
// and learned through the first of its ancestors that has an entry; a class
// that cannot be wrapped gets a negative entry (the marker class as
// descriptor, a factory that makes nothing), which the purge before every
// open drops so that the next drawing looks it up again. Names are compared
// by content. Process-wide and not locked (the thread that reads drawings).

#include <cstddef>

class DrawingDrawable;
class KvGiDrawable;
class KvRxClass;
class KvRxObject;

using UlvoFactory = DrawingDrawable* (*)(KvRxObject* object);
using UlvoDescAccessor = KvRxClass* (*)();

struct UlvoClassMapperEntry {
    const char16_t* name;         // owned by the mapper (static for built-ins)
    UlvoDescAccessor accessor;    // null for learned and negative entries
    KvRxClass* desc;              // resolved on first use through the accessor
    UlvoFactory factory;
};

namespace UlvoClassMapper {

// The entry for the name; never null for a non-null name.
const UlvoClassMapperEntry* lookup(const char16_t* className);
// A new heap wrapper of the object through its class's entry; null when
// none can be made.
DrawingDrawable* wrap(KvGiDrawable* object);
// Whether the object's class is the named class or derives from it; false
// for a name the mapper cannot resolve.
bool isKindOf(const KvRxObject* object, const char16_t* className);
// Drops every negative entry and the remembered last lookup.
void purgeNegativeEntries();
// Whether the entry is a negative one.
bool isNegative(const UlvoClassMapperEntry* entry);

// Diagnostics: the number of entries and of class-dictionary lookups made.
std::size_t entryCount();
std::size_t dictionaryLookups();

} // namespace UlvoClassMapper
