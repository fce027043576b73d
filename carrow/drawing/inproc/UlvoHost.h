#pragma once
// The in-process DrawingHost: reads drawings with the drawing library in
// this process. One static instance lives as long as the module. The first
// open registers the back end's runtime classes with the library;
// unregisterClasses (module shut-down) removes them. Not locked: the
// user-interface thread, or a file-watch thread under the reload lock.

#include "drawing/DrawingHost.h"
#include "kvdb/KvDb.h"

class UlvoHost : public DrawingHost {
public:
    // The open's answer when a runtime class of this back end's names is
    // already registered by somebody else.
    static constexpr int kClassMismatchStatus = 8; // Kv::eDuplicateKey

    UlvoHost() = default;
    ~UlvoHost();
    UlvoHost(const UlvoHost&) = delete;
    UlvoHost& operator=(const UlvoHost&) = delete;

    static UlvoHost& instance();

    DrawingDatabase* workingDatabase() override;
    void setWorkingDatabase(DrawingDatabase* db) override;
    int readDwgFile(DrawingDatabase*& db, const char* fileName, int shareMode, bool allowCPConversion,
                    bool isDxf) override;
    bool idEqual(const DrawingObjectId& a, const DrawingObjectId& b) override;
    std::uint64_t handle(const DrawingObjectId& id) override;
    int getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId& id) override;
    DrawingContext* newContext() override;
    bool getEnv(const char* name, const char*& value) override;
    bool isRemote() override;

    bool classesRegistered() const { return m_classesRegistered; }
    void unregisterClasses();

private:
    DrawingDatabase* m_working = nullptr;
    bool m_classesRegistered = false;
};

// The library's questions about the host application's version.
namespace TavrVersionInfo {
int releaseMinorVersion();
int getDwgVersion(KvDb::KvDbDwgVersion* version);
} // namespace TavrVersionInfo
