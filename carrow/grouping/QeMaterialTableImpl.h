#pragma once
// The material table of one drawing-file record: which scene material was
// made from which drawing material, so that a reload updates the same scene
// materials, and which material (or multi-material of several) a node gets.
// Materials are the table's references (reference i = material i, empty
// slots allowed); key infos are owned records, several of which may name one
// material. Records are never removed; materials leave through the host's
// deletion message, SeverLink(0) or replacement.
//
// An update pass runs PrepareForUpdate, SetUpBitmapSearchPaths, per
// database Init and Update per material, then ConcludeUpdate; the pass's
// translator and unique-name maker live only inside it.

#include "grouping/QeMaterialTable.h"
#include "host/BitArray.h"
#include "host/CStr.h"
#include "host/NameTab.h"
#include "host/WStr.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class ClassDesc;
class DrawingHost;
class DwgMtlTranslator;
class INode;
class Mtl;
class NameMaker;

struct MaterialKeyInfo {
    std::set<std::uint64_t> handles;
    WStr owner;
    WStr guid;
    WStr name;
    int index = -1;
};

class QeMaterialTableImpl : public QeMaterialTable {
public:
    static constexpr unsigned short kBaseChunk = 1990;
    static constexpr unsigned short kVersionChunk = 1999;
    static constexpr unsigned short kRefCountChunk = 1991;
    static constexpr unsigned short kPathsChunk = 1992;
    static constexpr unsigned short kRecordsChunk = 1993;
    static constexpr unsigned short kRecordChunk = 1994;
    static constexpr unsigned short kOwnerChunk = 1981;
    static constexpr unsigned short kLegacyHandleChunk = 1982;
    static constexpr unsigned short kGuidChunk = 1983;
    static constexpr unsigned short kNameChunk = 1984;
    static constexpr unsigned short kIndexChunk = 1985;
    static constexpr unsigned short kHandleSetChunk = 1986;
    static constexpr unsigned short kHandleChunk = 1987;
    static constexpr int kVersion = 2;
    // Counts of chunk 1991 beyond this are not believed: no scene holds that
    // many materials for one file.
    static constexpr std::int32_t kMaxRefCount = 1 << 20;

    QeMaterialTableImpl();
    ~QeMaterialTableImpl() override;
    QeMaterialTableImpl(const QeMaterialTableImpl&) = delete;
    QeMaterialTableImpl& operator=(const QeMaterialTableImpl&) = delete;

    static ClassDesc* CLASSDESC();

    Class_ID ClassID() override { return kQeMaterialTableClassId; }
    SClass_ID SuperClassID() override;
    void GetClassName(CStr& s) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

    int Find(const CStr& name, int start) const;
    int RFind(const CStr& name, int start) const;
    int FindByGUID(const WStr& guid, int start) const;
    int Find(std::uint64_t handle, const char16_t* owner, int start) const;
    int Find(const std::set<std::uint64_t>& handles, const char16_t* owner, int start) const;

    void SetUpBitmapSearchPaths() override;
    // The same with the drawing host given (null: only publish).
    void SetUpBitmapSearchPaths(DrawingHost* host);
    void PublishBitmapPathsToBMM();
    int Init(LinkTableRecord* record) override;
    void PrepareForUpdate(const LinkSettings* settings) override;
    void ConcludeUpdate(int reload) override;
    int Update(DbObjAdapter* adapter, int reload) override;
    // 1 when the node has a material from the table afterwards (or keeps
    // its own).
    virtual int AssignMtl(const std::vector<std::uint64_t>& handles, const char16_t* owner, INode* node, bool reload);
    void SeverLink(int keep) override;
    LinkTableRecord* GetOwner() override { return m_record; }

    // Empty names become "Unnamed"; names with a letter are made unique
    // inside a pass; others stay.
    static void MakeNameUnique(CStr& name);

    int NumMaterials() const { return static_cast<int>(m_mtls.size()); }
    Mtl* GetMaterial(int i) const;
    int NumKeyInfos() const { return static_cast<int>(m_keys.size()); }
    const MaterialKeyInfo& GetKeyInfo(int i) const { return *m_keys[static_cast<std::size_t>(i)]; }
    const NameTab& BitmapPaths() const { return m_paths; }

    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    int RemapRefOnLoad(int iref) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;
    // The translator of a pass; tests give their own.
    virtual DwgMtlTranslator* NewTranslator();

private:
    friend class DeleteSortKeyRefsPLCB;
    int NextFreeIndex() const;
    void PutMaterial(int index, Mtl* mtl);
    void AddKey(const WStr& owner, std::uint64_t handle, const WStr& name, const WStr& guid, int index);
    void MarkUpdated(int index);
    void ConvertLegacy();
    IOResult LoadRecord(ILoad* iload, MaterialKeyInfo& info);

    std::vector<Mtl*> m_mtls;
    std::vector<std::unique_ptr<MaterialKeyInfo>> m_keys;
    NameTab m_paths;
    LinkTableRecord* m_record = nullptr;
    std::unique_ptr<DwgMtlTranslator> m_translator;
    const LinkSettings* m_settings = nullptr;
    BitArray m_updated;
    int m_version = kVersion;
    int m_loadMode = 0;
    std::vector<ReferenceTarget*> m_legacy;
    int m_legacyCount = 0;
};
