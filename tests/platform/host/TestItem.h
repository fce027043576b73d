// A reference target for the host tests: any number of references (some of
// them weak), a few fields saved in chunks of their own, a back-patched
// pointer, and a record of the messages it hears.
#pragma once

#include "host/AssetEnum.h"
#include "host/ClassDesc.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline const Class_ID kItemClassID(0x51a70001, 0x2c0b0001);

// Behaviour is scripted through public fields: a test sets answer, onNotify, saveFault or
// refShift, runs the host operation, then inspects refs and heard.
class Item : public ReferenceTarget {
public:
    // The counter lives inside an inline function, so every source file that includes this header
    // shares the same one. The constructor and destructor keep it in step with All().
    static int& Live()
    {
        static int live = 0;
        return live;
    }

    // Every item alive, so a test can free what a load left behind.
    static std::set<Item*>& All()
    {
        static std::set<Item*> all;
        return all;
    }

    explicit Item(int v = 0) : value(v)
    {
        ++Live();
        All().insert(this);
    }
    // Deleting an item changes All(), so code that frees items while walking the set must not go
    // on using an iterator to the deleted one.
    ~Item() override
    {
        --Live();
        All().erase(this);
    }

    Class_ID ClassID() override { return kItemClassID; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }

    int NumRefs() override { return static_cast<int>(refs.size()); }
    RefTargetHandle GetReference(int i) override
    {
        return i >= 0 && i < NumRefs() ? refs[static_cast<std::size_t>(i)] : nullptr;
    }
    // The list grows on demand, and NumRefs grows with it: setting reference 5 on an empty item
    // gives six references, 0 to 4 being null. Negative indexes are ignored.
    void SetReference(int i, RefTargetHandle t) override
    {
        if (i < 0)
            return;
        if (static_cast<std::size_t>(i) >= refs.size())
            refs.resize(static_cast<std::size_t>(i) + 1, nullptr);
        refs[static_cast<std::size_t>(i)] = t;
    }
    // With refShift at 2, a reference saved at index 0 is loaded into index 2.
    int RemapRefOnLoad(int iref) override { return iref + refShift; }
    BOOL IsRealDependency(ReferenceTarget* t) override { return weak.count(t) == 0 ? TRUE : FALSE; }

    RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override
    {
        // Recorded before the handler runs, so onNotify already finds the current message in
        // heard. When a handler is set, its result replaces answer.
        heard.emplace_back(message, target);
        if (onNotify)
            return onNotify(this, message, target);
        return answer;
    }

    void EnumAuxFiles(AssetEnumCallback& assetEnum, DWORD flags) override
    {
        // name doubles as the asset's file name; an item without a name reports no asset of its
        // own.
        if (!name.empty())
            assetEnum.RecordAsset(name.c_str());
        ReferenceTarget::EnumAuxFiles(assetEnum, flags);
    }

    ReferenceTarget* Clone(RemapDir& remap) override
    {
        // This method carries over only value and the references. name, wideName, patched and weak
        // keep their defaults in the new item.
        auto* copy = new Item(value);
        for (int i = 0; i < NumRefs(); ++i)
            copy->ReplaceReference(i, remap.CloneRef(GetReference(i)));
        BaseClone(this, copy, remap);
        return copy;
    }

    // An optional breach of the chunk rules comes first, then the regular chunks 100, 110, 120
    // and, if patched is set, 130. Saving goes on after the breach and returns the result of the
    // regular writes, so the breach itself isn't reported from here.
    IOResult Save(ISave* isave) override
    {
        switch (saveFault) {
        case kMixDataAndChunks:
            isave->BeginChunk(1);
            isave->Write(&value, sizeof value, nullptr);
            isave->BeginChunk(2);
            isave->EndChunk();
            isave->EndChunk();
            break;
        case kLeaveChunkOpen:
            isave->BeginChunk(1);
            break;
        case kCloseTooMany:
            isave->EndChunk();
            break;
        case kDataAfterChunks:
            isave->BeginChunk(1);
            isave->EndChunk();
            isave->Write(&value, sizeof value, nullptr);  // answer ignored on purpose
            break;
        default:
            break;
        }
        isave->BeginChunk(100);
        ULONG n = 0;
        IOResult r = isave->Write(&value, sizeof value, &n);
        // The chunk is closed before r is checked, so a failed write doesn't leave it open.
        isave->EndChunk();
        if (r != IO_OK)
            return r;
        isave->BeginChunk(110);
        r = isave->WriteCString(name.c_str());
        isave->EndChunk();
        if (r != IO_OK)
            return r;
        isave->BeginChunk(120);
        r = isave->WriteWString(wideName.c_str());
        isave->EndChunk();
        if (r != IO_OK)
            return r;
        // The pointer is saved as an id. A null pointer writes no chunk, and patched then stays
        // null after loading.
        if (patched != nullptr) {
            const int id = isave->GetRefID(patched);
            isave->BeginChunk(130);
            r = isave->Write(&id, sizeof id, &n);
            isave->EndChunk();
        }
        return r;
    }

    IOResult Load(ILoad* iload) override
    {
        IOResult r;
        // Runs until OpenChunk returns something other than IO_OK. IO_END is the normal end and
        // becomes IO_OK below; other codes are passed on to the caller.
        while ((r = iload->OpenChunk()) == IO_OK) {
            ULONG n = 0;
            char* text = nullptr;
            char16_t* wide = nullptr;
            switch (iload->CurChunkID()) {
            case 100:
                r = iload->Read(&value, sizeof value, &n);
                break;
            case 110:
                r = iload->ReadCStringChunk(&text);
                // Copied only after a successful read: text may still be null otherwise, and a
                // std::string can't be assigned from null.
                if (r == IO_OK)
                    name = text;
                break;
            case 120:
                r = iload->ReadWStringChunk(&wide);
                if (r == IO_OK)
                    wideName = wide;
                break;
            case 130: {
                int id = -1;
                r = iload->Read(&id, sizeof id, &n);
                // The loader is given the address of patched, not a value, so the item must stay
                // alive at this address until the pointer is filled in.
                if (r == IO_OK)
                    iload->RecordBackpatch(id, reinterpret_cast<void**>(&patched));
                break;
            }
            // Unknown ids, such as 1 from the fault cases, are left unread and closed below.
            default:
                break;
            }
            iload->CloseChunk();
            if (r != IO_OK)
                return r;
        }
        if (onLoad)
            onLoad(this, iload);
        return r == IO_END ? IO_OK : r;
    }

    enum SaveFault { kNone, kMixDataAndChunks, kLeaveChunkOpen, kCloseTooMany, kDataAfterChunks };
    int saveFault = kNone;
    int refShift = 0;  // set while loading to move saved references up
    std::vector<ReferenceTarget*> refs;
    std::set<ReferenceTarget*> weak;
    int value = 0;
    std::string name;
    std::u16string wideName;
    ReferenceTarget* patched = nullptr;
    RefResult answer = REF_SUCCEED;
    std::vector<std::pair<RefMessage, ReferenceTarget*>> heard;
    std::function<RefResult(Item*, RefMessage, ReferenceTarget*)> onNotify;
    // Runs at the end of Load, for tests that register post-load steps.
    static std::function<void(Item*, ILoad*)>& OnLoadHook()
    {
        static std::function<void(Item*, ILoad*)> hook;
        return hook;
    }
    // Copied when the item is constructed, so a test must set the hook before the load creates its
    // items. Later changes to the hook don't reach existing items.
    std::function<void(Item*, ILoad*)> onLoad = OnLoadHook();

    bool Heard(RefMessage m, ReferenceTarget* from) const
    {
        for (const auto& h : heard) {
            if (h.first == m && h.second == from)
                return true;
        }
        return false;
    }
};

class ItemClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // Cast to Animatable before the pointer becomes void*, because a void* may only be turned back
    // into the type it was made from.
    void* Create(BOOL) override { return static_cast<Animatable*>(new Item); }
    const char* ClassName() override { return "Item"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kItemClassID; }
    const char* Category() override { return ""; }
};
