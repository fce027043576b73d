#include "drawing/inproc/UlvoHost.h"

#include "drawing/inproc/UlvoClassMapper.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoRecords.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "drawing/inproc/UlvoText.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IOrloLinkTable.h"
#include "translate/LinkObjTranslator.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbSymbolTable.h"

#include <new>

namespace {

// Before every open: classes without a wrapper are looked up again in the
// next drawing, and every translator class drops what it kept of the last.
void PurgeBeforeOpen()
{
    UlvoClassMapper::purgeNegativeEntries();
    IOrloLinkTable* table = GetLinkTable();
    FormatRegistry* registry = table != nullptr ? table->GetFormatRegistry() : nullptr;
    if (registry == nullptr)
        return;
    for (int i = registry->NumTranslators() - 1; i >= 0; --i) {
        if (LinkObjTranslator* translator = registry->CreateTranslator(i)) {
            translator->Reset();
            translator->DeleteMe();
        }
    }
}

} // namespace

UlvoHost& UlvoHost::instance()
{
    static UlvoHost host;
    return host;
}

UlvoHost::~UlvoHost()
{
    // At module unload the class mapper may already be gone (statics end in
    // reverse order of their first use): only the library's classes are
    // removed here.
    if (m_classesRegistered)
        UlvoUnregisterRuntimeClasses();
}

DrawingDatabase* UlvoHost::workingDatabase()
{
    return m_working;
}

void UlvoHost::setWorkingDatabase(DrawingDatabase* db)
{
    UlvoDatabase* ulvo = UlvoDatabase::fromDrawingDatabase(db);
    m_working = ulvo;
    kvdbHostApplicationServices()->setWorkingDatabase(ulvo != nullptr ? ulvo->kvDatabase() : nullptr);
}

int UlvoHost::readDwgFile(DrawingDatabase*& db, const char* fileName, int shareMode, bool allowCPConversion,
                          bool isDxf)
{
    db = nullptr;
    PurgeBeforeOpen();
    if (!m_classesRegistered) {
        if (!UlvoRegisterRuntimeClasses())
            return kClassMismatchStatus;
        m_classesRegistered = true;
    }

    KvDbHostApplicationServices* services = kvdbHostApplicationServices();
    KvDbDatabase* const previous = services->workingDatabase();
    KvDbDatabase* kv = nullptr;
    try {
        kv = new (std::nothrow) KvDbDatabase(false, false);
        if (kv == nullptr)
            return Kv::eOutOfMemory;
        const std::u16string path = UlvoWiden(fileName);
        Kv::ErrorStatus status = isDxf ? kv->dxfIn(path.c_str(), nullptr)
                                       : kv->readDwgFile(path.c_str(), shareMode, allowCPConversion, nullptr);
        services->setWorkingDatabase(kv);
        if (status != Kv::eOk) {
            delete kv;
            services->setWorkingDatabase(previous);
            return status;
        }
        db = new (std::nothrow) UlvoDatabase(kv);
        if (db == nullptr) {
            // An open that cannot hand out its database has failed: the
            // caller would otherwise take a success with nothing to read.
            delete kv;
            services->setWorkingDatabase(previous);
            return Kv::eOutOfMemory;
        }
    } catch (...) {
        services->setWorkingDatabase(previous);
        if (db == nullptr)
            delete kv;
        return Kv::eOutOfMemory;
    }
    services->setWorkingDatabase(previous);
    return Kv::eOk;
}

bool UlvoHost::idEqual(const DrawingObjectId& a, const DrawingObjectId& b)
{
    return UlvoKvId(a) == UlvoKvId(b);
}

std::uint64_t UlvoHost::handle(const DrawingObjectId& id)
{
    return UlvoKvId(id).handle().value();
}

int UlvoHost::getLayerTableRecord(DrawingLayerTableRecord*& record, const DrawingObjectId& id)
{
    record = nullptr;
    KvDbLayerTableRecord* layer = nullptr;
    const Kv::ErrorStatus status = kvdbOpenObject(layer, UlvoKvId(id));
    if (status != Kv::eOk)
        return status;
    if (layer == nullptr)
        return Kv::eNullObjectPointer;
    record = new (std::nothrow) UlvoLayerTableRecord(layer);
    if (record == nullptr) {
        layer->close();
        return kDrawingStatusNoWrapper;
    }
    return Kv::eOk;
}

DrawingContext* UlvoHost::newContext()
{
    return new (std::nothrow) UlvoContext;
}

bool UlvoHost::getEnv(const char*, const char*&)
{
    return false;
}

bool UlvoHost::isRemote()
{
    return false;
}

void UlvoHost::unregisterClasses()
{
    // Removes also the classes a failed registration left behind. Negative
    // entries of the class mapper name the marker class, which goes now.
    UlvoUnregisterRuntimeClasses();
    UlvoClassMapper::purgeNegativeEntries();
    m_classesRegistered = false;
}

namespace TavrVersionInfo {

int releaseMinorVersion()
{
    return 1;
}

int getDwgVersion(KvDb::KvDbDwgVersion* version)
{
    if (version != nullptr)
        *version = static_cast<KvDb::KvDbDwgVersion>(27);
    return 25;
}

} // namespace TavrVersionInfo
