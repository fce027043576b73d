#pragma once
// The classes of the linkable formats (FormatFactory subclasses) and of the
// plug-in translators (LinkObjTranslator subclasses), by host class id, in
// registration order. Only ids are kept: an entry is looked up in the host's
// class directory when it is first needed (its module may be loaded on
// demand), and an id the host does not have, or whose descriptor cannot be
// loaded, makes its entry useless for good, without a message.
//
// Factories handed out are new instances that the receiver deletes with
// DeleteThis. Each translator class keeps at most one idle instance: a
// translator that answered no is kept for the next question. Nothing is ever
// unregistered; no duplicate test is made. No lock (user-interface thread
// and the file-watch thread of a dynamic reload).

#include "host/CStr.h"
#include "host/Class_ID.h"

#include <vector>

class ClassDesc;
class ClassEntry;
class DbObjAdapter;
class FormatFactory;
class LinkObjTranslator;

class FormatRegistry {
public:
    FormatRegistry() = default;
    ~FormatRegistry();
    FormatRegistry(const FormatRegistry&) = delete;
    FormatRegistry& operator=(const FormatRegistry&) = delete;

    // Append an entry; always 1.
    int AddFormat(const Class_ID& cid);
    int AddTranslator(const Class_ID& cid);

    int NumFormats() const { return static_cast<int>(m_formats.size()); }
    int NumTranslators() const { return static_cast<int>(m_translators.size()); }

    // Null for an index out of range or a class that cannot be made.
    FormatFactory* CreateFactoryByIndex(int i) const;
    // The first format whose factory reports the code; null when none.
    FormatFactory* CreateFactoryByFormat(int code) const;
    // By the text after the last '.' of the path, compared with each
    // format's extensions without regard to case; null when the path has no
    // '.', ends in one, or no format lists the extension.
    FormatFactory* CreateFactoryByFile(const CStr& path) const;
    // 1 and index on a match (extension without the dot), else 0 with index
    // untouched.
    int FindFormat(const CStr& extension, int& index) const;
    int FindFormat(int code, int& index) const;
    // -1 for an index out of range or a class that cannot be made.
    int GetFormatCode(int i) const;
    // The file-dialog pair of format i; both left untouched when the format
    // cannot be made.
    void GetFormat(int i, CStr& description, CStr& fileSpec) const;

    // The cached instance of translator i (the cache empties) or a new one;
    // null for an index out of range or a class that cannot be made. The
    // caller owns the answer. Undo recording is suspended meanwhile.
    LinkObjTranslator* CreateTranslator(int i) const;
    // Ask translator i; on a non-zero answer out receives the translator
    // (the caller owns it), on 0 out is untouched and the translator goes
    // back to the cache (or is deleted when the cache is taken).
    int SupportsFormat(int i, int code, LinkObjTranslator*& out) const;
    int CanImportType(int i, DbObjAdapter* adapter, LinkObjTranslator*& out) const;

private:
    struct Entry {
        ClassEntry* classEntry = nullptr;
        ClassDesc* desc = nullptr;
        Class_ID cid;
        bool resolved = false;
        LinkObjTranslator* cached = nullptr;  // translators only
    };

    // A new instance of the entry's class, or null.
    static void* CreateInstance(Entry& entry);
    FormatFactory* CreateFactory(std::size_t i) const;
    int FindByExtension(const char* extension, FormatFactory** factory) const;
    void GiveBack(std::size_t i, LinkObjTranslator* t) const;

    // Resolution and the translator caches change behind const lookups.
    mutable std::vector<Entry> m_formats;
    mutable std::vector<Entry> m_translators;
};
