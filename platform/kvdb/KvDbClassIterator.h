// Drawing-library stand-in: walks the classes that a drawing lists (its
// class section), with each class's application, proxy flags and the
// number of its objects that were read.
#pragma once

#include <cstddef>

class KvDbDatabase;
struct KvDbFileClass;

class KvDbClassIterator {
public:
    // Filter values for start; kDrawingClasses walks every class the drawing lists.
    enum Filter { kAllClasses = 1, kCustomClasses = 2, kDrawingClasses = 4 };

    static KvDbClassIterator* newIterator();
    static void deleteIterator(KvDbClassIterator* it);

    KvDbClassIterator(const KvDbClassIterator&) = delete;
    KvDbClassIterator& operator=(const KvDbClassIterator&) = delete;

    // Starts over a database; false for a null database.
    bool start(const KvDbDatabase* db, int filter = kDrawingClasses);
    bool done() const;
    bool next();
    const char16_t* name() const;
    const char16_t* dxfName() const;
    // Null when the class names no application.
    const char16_t* appName() const;
    int proxyFlags() const;
    // The class's objects were stored as proxies by the program that wrote the file.
    bool isProxy() const;
    bool isEntity() const;
    int numInstances() const;

private:
    KvDbClassIterator() = default;
    const KvDbFileClass* current() const;
    const KvDbDatabase* m_db = nullptr;
    std::size_t m_pos = 0;
    int m_filter = kDrawingClasses;
};
