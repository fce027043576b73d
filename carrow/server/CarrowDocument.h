#pragma once
// The COM document through which an outside program (the client) serves
// drawings to the system. Towards the client it is ICarrowDocument: connect,
// ask which files are linked, attach, detach and reload links. Towards the
// program it is a DrawingHost whose every operation is carried out by the
// client; GetDrawingHost hands that face out while a client is connected.
// The DrawingHost face is never reached through QueryInterface.
//
// Every document made becomes the current one; destroying the current one
// leaves none (not the one made before it). Apartment-threaded, no locks:
// the current-document pointer is a plain process-wide value.

#include "com/ComModule.h"
#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "drawing/DrawingHost.h"
#include "server/CarrowInterfaces.h"

#include <string>

class DrawingDrawable;

class CCarrowDocument : public DispatchImpl<ICarrowDocument>, public DrawingHost, public ComObjectBase {
public:
    // The name the client is asked for (GetEnv) to find its shared memory.
    static constexpr const char16_t* kSharedMemoryEnvName = u"SharedMemoryMapName";

    // The last document made while it lives; null otherwise.
    static CCarrowDocument* Current();

    HRESULT InternalQueryInterface(REFIID iid, void** out);

    // ICarrowDocument.
    HRESULT SetClient(ICarrowClient* client) override;
    HRESULT IsFileAttached(BSTR pathname) override;
    HRESULT GetCarrows(BSTR pathname, SAFEARRAY** links) override;
    HRESULT AttachFile(BSTR pathname, BSTR presetName, _DwgUnits fileUnits, UINT nExcludeLayers, SAFEARRAY* layers,
                       ULONG* link) override;
    HRESULT DetachFile(ULONG link) override;
    HRESULT GetPreset(BSTR presetName, _CarrowPreset* preset) override;
    HRESULT SetPreset(BSTR presetName, _CarrowPreset* preset) override;
    HRESULT UpdateLinks(LONG nLinks, SAFEARRAY* links, ULONG flags) override;

    // DrawingHost: the program's face, served by the client.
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

    DrawingHost* Host() { return this; }
    // The connected client, no reference added; null when none.
    ICarrowClient* Client() const { return m_client; }
    bool HasClient() const { return m_client != nullptr; }
    // The client's shared memory, read-only, while it is mapped; null and 0
    // otherwise.
    const BYTE* SharedMemory() const { return m_view; }
    SIZE_T SharedMemorySize() const { return m_viewSize; }
    // Forgets the working database when it is db, so that workingDatabase
    // never answers a database that is being deleted.
    void ForgetWorkingDatabase(DrawingDatabase* db);

    // The narrowest wrapper for an object the client handed over with
    // the interface ids it answers (most derived first); null when none
    // fits. Built with the remote wrappers.
    static DrawingDrawable* CreateWrapper(IUnknown* object, int count, const GUID* ids);

protected:
    CCarrowDocument();
    ~CCarrowDocument();

    const DispatchName* DispatchNames(size_t& count) const override;
    HRESULT InvokeMember(DISPID member, WORD flags, const DISPPARAMS& params, VARIANT* result,
                         UINT* argError) override;

private:
    void ReleaseSharedMemory();

    ICarrowClient* m_client = nullptr;
    HANDLE m_mapping = nullptr;
    const BYTE* m_view = nullptr;
    SIZE_T m_viewSize = 0;
    DrawingDatabase* m_working = nullptr; // not owned
    std::u16string m_env;
    std::string m_env8;
};

// Asks the client (GetEnv) for the name of its shared memory and answers the
// client's own result: S_OK, S_FALSE or a failure. name, when given,
// receives the value on S_OK; noMemory, when given, tells that the question
// could not even be put (it then answers E_OUTOFMEMORY).
HRESULT AskSharedMemoryName(ICarrowClient* client, std::string* name, bool* noMemory);

// The class-object table's entry for documents.
ComObjectMapEntry CarrowDocumentClassEntry();
