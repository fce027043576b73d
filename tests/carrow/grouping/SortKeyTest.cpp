/*
 * Checks the sort key: how it compares through its value, how it is built from a filter and an
 * adapter, how it holds its filter, and how it is saved and read back, including two older scene
 * versions. The TableEntryCompare tests cover reloads, where comparing a stored key with a new one
 * may rewrite the stored key. They share the global handle_name_cache, which has to be empty
 * before each pass. The LinkInfo tests cover the record that SortKey keeps on nodes and its
 * conversion from older forms. Objects made through the host are handed to an Owned, which deletes
 * them when the test ends.
 */
#include "GroupingTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "link/CarrowHold.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Narrow(const WStr& s)
{
    return s.ToCStr().str();
}

// Deletes what the test made through the host, as the scene would.
class Owned {
public:
    ~Owned()
    {
        // Goes backwards so that what was made last is deleted first. A key is usually made after
        // its filter and is then gone before the filter it refers to.
        for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it)
            (*it)->DeleteMe();
    }
    // Returns its argument, so a new expression can be wrapped where it is used. The order of
    // these calls fixes the order of deletion.
    template <class T>
    T* operator()(T* t)
    {
        m_targets.push_back(t);
        return t;
    }

private:
    std::vector<ReferenceTarget*> m_targets;
};

// The packet is handed over to the key with SetValue, and the tests do not release it themselves.
SortKey* KeyWith(Owned& own, DataPacket* value)
{
    SortKey* key = own(new SortKey());
    key->SetValue(value);
    return key;
}

// Stands for the filter list above a filter tree.
class FakeFilterList : public ReferenceTarget {
public:
    // Reports the class id of the real filter list, which is how code that looks at what refers to
    // a filter can recognise this object as one.
    Class_ID ClassID() override { return kDwgFilterListClassID; }
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? m_root : nullptr; }
    void DeleteThis() override { delete this; }

protected:
    void SetReference(int i, RefTargetHandle t) override
    {
        // There is one reference slot, and other indices are ignored here just as GetReference
        // answers null for them.
        if (i == 0)
            m_root = t;
    }

private:
    RefTargetHandle m_root = nullptr;
};

}  // namespace

TEST(SortKey, EqualityTestsBothDirections)
{
    Owned own;
    // The expected result is the same in both directions, unlike for bare packets. A false bool on
    // the left does not equal a true one, but the reverse holds, so the keys are equal.
    struct Case {
        const char* name;
        DataPacket* a;
        DataPacket* b;
        bool equal;
    } cases[] = {
        {"same ints", new IntPacket(5), new IntPacket(5), true},
        {"true bool on the right", new BoolPacket(false), new BoolPacket(true), true},
        {"two false bools", new BoolPacket(false), new BoolPacket(false), false},
        {"model space entry and string", new StringPacket(u"*MODEL_SPACE"),
         new DwgTableEntryPacket(u"*Model_Space", 3, 0), true},
        {"block entry and string of another case", new StringPacket(u"door"), new DwgTableEntryPacket(u"Door", 3, 0),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortKey* a = KeyWith(own, c.a);
        SortKey* b = KeyWith(own, c.b);
        EXPECT_EQ(*a == *b, c.equal);
        EXPECT_EQ(*b == *a, c.equal);
        EXPECT_EQ(*a == *c.b, c.equal);
    }
    SortKey* empty = own(new SortKey());
    // A key without a value equals nothing, not even itself, and is not less than itself. Code
    // that searches for such a key by comparing cannot find it and has to ask IsNullKey.
    EXPECT_FALSE(*empty == *empty);
    EXPECT_FALSE(*empty < *empty);
    EXPECT_FALSE(empty->CompleteComparisonData());
    EXPECT_TRUE(empty->IsNullKey());
    EXPECT_TRUE(KeyWith(own, new IntPacket(1))->CompleteComparisonData());
    // A value with kPacketAnyType is a wildcard, so the key has a value and still does not count
    // as complete.
    EXPECT_FALSE(KeyWith(own, new DwgEnhLayerPacket(u"A", kPacketAnyType))->CompleteComparisonData());
}

TEST(SortKey, NewKeyTakesTheSpecialPacketOrTheFiltersAndTheAdaptersNames)
{
    Owned own;
    TestFilter* filter = own(new TestFilter());
    FakeAdapter adapter;
    adapter.typedName = u"Lamp";
    adapter.referenceName = u"OVERHEAD";
    adapter.ownerName = u"Plan";
    adapter.isReference = true;
    // With a special packet at hand the key takes it as the value, together with the adapter's
    // typed name. The filter's own value, an IntPacket, is not used.
    adapter.special = new DwgLightPacket(u"OVERHEAD", u"Lamp");
    SortKey* special = own(SortKey::NewKey(filter, &adapter, true));
    ASSERT_NE(DwgLightPacket::Cast(special->GetValue()), nullptr);
    EXPECT_EQ(Narrow(special->GetName()), "Lamp");
    EXPECT_TRUE(special->IsReference());
    EXPECT_EQ(Narrow(special->GetReferenceName()), "OVERHEAD");
    EXPECT_EQ(Narrow(special->GetOwnerName()), "Plan");
    EXPECT_FALSE(special->UseLocalCenter());

    adapter.isReference = false;
    adapter.isReferenceDef = true;
    // The special packet is not set again and the reference flag is off, so value and name now
    // come from the filter: an IntPacket and "Test item".
    SortKey* plain = own(SortKey::NewKey(filter, &adapter, true));
    ASSERT_NE(IntPacket::Cast(plain->GetValue()), nullptr);
    EXPECT_EQ(Narrow(plain->GetName()), "Test item");
    EXPECT_TRUE(plain->IsReferenceDef());
    EXPECT_EQ(plain->GetFilter(), filter);
    filter->SetFlags(LinkPropertyFilter::kWantsNode);
    EXPECT_FALSE(plain->WantsNode());  // block-definition keys make no node

    // Without a filter there is no value, and GetFilter returns the shared NullKey instead of a
    // null pointer. Callers can use the result without a null test.
    SortKey* unset = own(SortKey::NewKey(nullptr, &adapter, false));
    EXPECT_EQ(unset->GetValue(), nullptr);
    EXPECT_EQ(unset->GetFilter(), NullKey::Instance());

    // CopyKey shares the value and the filter, as the equal pointers show, and keeps the
    // definition flag, but the owner name stays null.
    SortKey* copy = own(SortKey::CopyKey(plain));
    EXPECT_EQ(copy->GetValue(), plain->GetValue());
    EXPECT_EQ(copy->GetFilter(), filter);
    EXPECT_TRUE(copy->IsReferenceDef());
    EXPECT_TRUE(copy->GetOwnerName().isNull());

    RemapDir remap;
    // Clone keeps less than CopyKey: the name survives, while the value is null and the filter
    // falls back to NullKey. Whoever clones a key has to supply both again.
    auto* clone = own(static_cast<SortKey*>(plain->Clone(remap)));
    EXPECT_EQ(clone->GetValue(), nullptr);
    EXPECT_EQ(clone->GetFilter(), NullKey::Instance());
    EXPECT_EQ(Narrow(clone->GetName()), "Test item");
    EXPECT_TRUE(clone->GetOwnerName().isNull());
}

TEST(SortKey, ClearingTheFilterIsUndone)
{
    Owned own;
    TestFilter* filter = own(new TestFilter());
    SortKey* key = own(new SortKey());
    // Set before the hold begins, so this assignment lies outside the undo record. Cancel goes
    // back to this state and not to a key without a filter.
    key->SetFilter(filter, true);
    carrowHold.Begin();
    key->SetFilter(nullptr, true);
    EXPECT_EQ(key->GetFilter(), NullKey::Instance());
    carrowHold.Cancel();
    EXPECT_EQ(key->GetFilter(), filter);
}

// A key whose referenced filter is deleted keeps living for the objects that
// hold it; it only forgets the filter.
TEST(SortKey, SurvivesTheDeletionOfItsFilter)
{
    Owned own;
    // Not handed to own, because the test deletes the filter itself and a second deletion at the
    // end would hit a dead object.
    auto* filter = new TestFilter();
    SortKey* key = own(new SortKey());
    key->SetValue(new IntPacket(3));
    // Makes the filter reference 0 of the key. Through this link the key learns of the deletion
    // below and can let go of the pointer.
    key->ReplaceReference(0, filter);
    ASSERT_EQ(key->GetFilter(), filter);
    filter->DeleteMe();
    EXPECT_EQ(key->GetFilter(), NullKey::Instance());
    EXPECT_EQ(key->GetReference(0), nullptr);
    ASSERT_NE(IntPacket::Cast(key->GetValue()), nullptr);
    // The value belongs to the key and does not depend on the filter, so comparing still works
    // after the filter is gone.
    EXPECT_TRUE(*key == IntPacket(3));
}

class TableEntryCompare : public ::testing::Test {
protected:
    // The cache is global and outlives a single test. Names left by one test would make the next
    // one distrust the same handles, so it is emptied before and after.
    void SetUp() override { handle_name_cache::Clear(); }
    void TearDown() override { handle_name_cache::Clear(); }

    SortKey* Key(const char16_t* name, std::uint64_t id, DWORD flags, const char16_t* owner = u"")
    {
        SortKey* key = own(new SortKey());
        key->SetValue(new DwgTableEntryPacket(name, id, flags));
        key->SetOwnerName(owner);
        return key;
    }
    // Returns the packet inside the key and not a copy, so reading it after EqualsNewKey shows
    // what the compare changed in place.
    static DwgTableEntryPacket* Entry(SortKey* key) { return DwgTableEntryPacket::Cast(key->GetValue()); }

    Owned own;
    FakeAdapter adapter;
};

TEST_F(TableEntryCompare, FollowsRenamedBlocksOnlyWhileHandlesCanBeTrusted)
{
    constexpr DWORD kDef = DwgTableEntryPacket::kBlockDef;
    // One stored key meets one new key, and the After members describe the stored key afterwards.
    // A rename from Door to Gate is followed only if the id is the same, the drawing is the same
    // and the pass is a reload. The rows switch off one condition at a time, and the compare then
    // fails and leaves the stored key as it was.
    struct Case {
        const char* name;
        const char16_t* storedName;
        std::uint64_t storedId;
        DWORD storedFlags;
        const char16_t* newName;
        std::uint64_t newId;
        DWORD newFlags;
        // In another drawing ids mean nothing, so the name alone decides. Door with id 5 matches
        // Door with id 9, and the stored id becomes 9 for later passes.
        bool sameDrawing;
        int reloading;
        bool equal;
        // A match that differs only in case keeps the stored spelling: Door stays although the new
        // key says DOOR. Only a followed rename brings in the new name.
        const char* nameAfter;
        std::uint64_t idAfter;
        // A match can also update the stored flags. Bit 0x10 is taken over when the names agree,
        // and an old 0x1 gives way to the new flags, while the bits 0x4 and 0x8 are neither
        // compared nor copied.
        DWORD flagsAfter;
        // Becomes "new" only in the row where a rename is followed, because then the owner changes
        // together with the name.
        const char* ownerAfter;
    } cases[] = {
        {"same block", u"Door", 5, kDef, u"DOOR", 5, kDef, true, 1, true, "Door", 5, kDef, "old"},
        {"renamed in the same drawing", u"Door", 5, kDef, u"Gate", 5, kDef, true, 1, true, "Gate", 5, kDef, "new"},
        {"renamed, other drawing", u"Door", 5, kDef, u"Gate", 5, kDef, false, 1, false, "Door", 5, kDef, "old"},
        {"same name, other drawing, new id", u"Door", 5, kDef, u"Door", 9, kDef | 0x40, false, 1, true, "Door", 9,
         kDef | 0x40, "old"},
        {"attach: ids differ", u"Door", 5, kDef, u"Door", 9, kDef, true, 0, false, "Door", 5, kDef, "old"},
        {"attach: renamed is not followed", u"Door", 5, kDef, u"Gate", 5, kDef, true, 0, false, "Door", 5, kDef, "old"},
        {"xref bit disagrees, same name", u"Door", 5, kDef, u"Door", 5, kDef | 0x10, true, 1, true, "Door", 5,
         kDef | 0x10, "old"},
        {"xref bit disagrees, renamed", u"Door", 5, kDef, u"Gate", 5, kDef | 0x10, true, 1, false, "Door", 5, kDef,
         "old"},
        {"dynamic bits are not compared", u"Door", 5, kDef, u"Door", 5, kDef | 0x4 | 0x8, true, 1, true, "Door", 5,
         kDef, "old"},
        {"old scene takes the drawing's flags", u"Door", 5, 0x1, u"Door", 5, kDef, true, 1, true, "Door", 5, kDef,
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows reuse id 5 with the names Door and Gate. A name remembered from one row would
        // make the id doubtful in the next and hide the rule that row is about.
        handle_name_cache::Clear();
        adapter.sameDrawing = c.sameDrawing;
        SortKey* stored = Key(c.storedName, c.storedId, c.storedFlags, u"old");
        SortKey* fresh = Key(c.newName, c.newId, c.newFlags, u"new");
        // This is no pure comparison: on a match it may rewrite name, id, flags and owner of the
        // stored key, which is why the checks below read them again.
        EXPECT_EQ(stored->EqualsNewKey(*fresh, &adapter, c.reloading), c.equal);
        EXPECT_EQ(Narrow(Entry(stored)->m_name), c.nameAfter);
        EXPECT_EQ(Entry(stored)->m_id, c.idAfter);
        EXPECT_EQ(Entry(stored)->m_flags, c.flagsAfter);
        EXPECT_EQ(Narrow(stored->GetOwnerName()), c.ownerAfter);
    }
}

TEST_F(TableEntryCompare, AHandleSeenWithAnotherNameIsNotTrustedForTheRestOfThePass)
{
    SortKey* first = Key(u"Door", 5, 0x2);
    // This match is what enters id 5 with the name Door into the cache. Without it the rename
    // below would be followed, so it is an ASSERT.
    ASSERT_TRUE(first->EqualsNewKey(*Key(u"Door", 5, 0x2), &adapter, 1));
    EXPECT_FALSE(handle_name_cache::IsEmpty());
    // Id 5 named Door earlier in this reload: now named Gate it is not taken
    // for the same block, so the rename is not followed.
    SortKey* second = Key(u"Door", 5, 0x2);
    EXPECT_FALSE(second->EqualsNewKey(*Key(u"Gate", 5, 0x2), &adapter, 1));
    EXPECT_EQ(Narrow(Entry(second)->m_name), "Door");

    BroadcastNotification(NOTIFY_LINK_POST_RELOAD);
    EXPECT_TRUE(handle_name_cache::IsEmpty());
    // The same rename that was refused above is accepted once the cache is empty, which shows that
    // the refusal came from the cache and not from the keys.
    SortKey* third = Key(u"Door", 5, 0x2);
    EXPECT_TRUE(third->EqualsNewKey(*Key(u"Gate", 5, 0x2), &adapter, 1));
    // The reset unregistered itself with the first broadcast and registers
    // again with the next pass.
    BroadcastNotification(NOTIFY_LINK_ATTACH_FAILED);
    EXPECT_TRUE(handle_name_cache::IsEmpty());
}

TEST_F(TableEntryCompare, OtherAdaptersAndOtherPacketsTakeThePlainCompare)
{
    OtherAdapter other;
    SortKey* stored = Key(u"Door", 5, 0x2);
    // Name, id and flags are alike and the keys still do not match, so the result depends on the
    // kind of adapter and not on the packets alone.
    EXPECT_FALSE(stored->EqualsNewKey(*Key(u"Door", 5, 0x2), &other, 1));
    // For a remote host the id counts even though sameDrawing is false. The rename to Gate is
    // followed, which the table above refuses for a different drawing.
    adapter.remoteHost = true;
    adapter.sameDrawing = false;
    EXPECT_TRUE(stored->EqualsNewKey(*Key(u"Gate", 5, 0x2), &adapter, 1));
    EXPECT_EQ(Narrow(Entry(stored)->m_name), "Gate");

    SortKey* ints = KeyWith(own, new IntPacket(4));
    EXPECT_TRUE(ints->EqualsNewKey(*KeyWith(own, new IntPacket(4)), &adapter, 1));
    // The stored value is a string and the new one a table entry, so the plain compare applies.
    // The match comes from the entry's side, since a string on the left does not accept an entry.
    SortKey* stringKey = KeyWith(own, new StringPacket(u"*MODEL_SPACE"));
    EXPECT_TRUE(stringKey->EqualsNewKey(*Key(u"*Model_Space", 1, 0), &adapter, 1));
}

TEST(LinkInfo, OlderFormsAreConvertedOnFirstRead)
{
    Owned own;
    INode* byProps = own(new INode());
    // The value 2 stands for a Q7 link, while 1, used for the next node, is a link node that is
    // not Q7. The first query turns the property into a record on the node.
    byProps->SetUserPropInt("LinkCreated", 2);
    EXPECT_TRUE(SortKey::IsLinkNode(byProps));
    EXPECT_TRUE(SortKey::IsQ7Node(byProps));
    AppDataChunk* chunk = byProps->GetAppDataChunk(SortKey::CLASSID, 0x200, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->length, 40u);
    int created = -1;
    ASSERT_TRUE(byProps->GetUserPropInt("LinkCreated", created));
    // After the conversion the property is still there but set to 0, so the record now carries the
    // information.
    EXPECT_EQ(created, 0);

    INode* allProps = own(new INode());
    allProps->SetUserPropInt("LinkCreated", 1);
    allProps->SetUserPropInt("SortKeyID", 12);
    // The id has 40 characters, of which the record keeps 31.
    allProps->SetUserPropString("BlockExtract", std::string(40, 'b').c_str());
    int id = 0;
    WStr extract;
    EXPECT_FALSE(SortKey::IsQ7Node(allProps));
    ASSERT_TRUE(SortKey::NodeID(allProps, id));
    EXPECT_EQ(id, 12);
    ASSERT_TRUE(SortKey::BlockExtractID(allProps, extract));
    EXPECT_EQ(Narrow(extract), std::string(31, 'b'));

    // The 72-byte form: a 32-unit wide id with no terminator of its own.
    struct Old {
        // The members add up to 64 + 4 + 4 = 72 bytes. The current record has 40 and starts with
        // its flags, so the bytes of one form make no sense when read as the other.
        char16_t extract[32];
        DWORD flags;
        std::int32_t nodeId;
    } old{};
    for (char16_t& c : old.extract)
        c = u'w';
    // The flags say which of the other members hold a value. Without kHasNodeId or kHasExtractId
    // the queries below would have nothing to report.
    old.flags = SortKey::kLinkMade | SortKey::kHasNodeId | SortKey::kHasExtractId;
    old.nodeId = 44;
    INode* oldForm = own(new INode());
    // The old form lies under the same ids as the current one, so the length is what tells them
    // apart. The check at the end shows that reading replaced it with a 40-byte record.
    oldForm->AddAppDataChunk(SortKey::CLASSID, 0x200, 0, sizeof old, &old);
    ASSERT_TRUE(SortKey::NodeID(oldForm, id));
    EXPECT_EQ(id, 44);
    ASSERT_TRUE(SortKey::BlockExtractID(oldForm, extract));
    EXPECT_EQ(Narrow(extract), std::string(31, 'w'));
    EXPECT_EQ(oldForm->GetAppDataChunk(SortKey::CLASSID, 0x200, 0)->length, 40u);

    INode* none = own(new INode());
    EXPECT_FALSE(SortKey::IsLinkNode(none));
    EXPECT_FALSE(SortKey::NodeID(none, id));
    // Asking a node that has no link information must not create a record on it.
    EXPECT_EQ(none->GetAppDataChunk(SortKey::CLASSID, 0x200, 0), nullptr);
}

TEST(LinkInfo, RecordsFromOutsideAreCheckedAndWritesStayInBounds)
{
    Owned own;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        bool linkNode;
        const char* extract;  // null: none
    };
    std::vector<std::uint8_t> unterminated(40, 'a');
    const DWORD flags = SortKey::kLinkMade | SortKey::kHasExtractId;
    // Writes valid flags over the first four bytes and leaves all the rest as letters, the last
    // byte included. The reader must stop at the end of the member, because no terminator will
    // stop it.
    std::memcpy(unterminated.data(), &flags, 4);
    // The second record has all bits set, so reading its flags in spite of the wrong length would
    // report a link node. A length that fits no known form counts as no information.
    std::vector<Case> cases = {
        {"extract id without terminator", unterminated, true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"record of a length no release wrote", std::vector<std::uint8_t>(12, 0xFF), false, nullptr},
        {"empty record", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INode* node = own(new INode());
        node->AddAppDataChunk(SortKey::CLASSID, 0x200, 0, static_cast<DWORD>(c.record.size()), c.record.data());
        EXPECT_EQ(SortKey::IsLinkNode(node), c.linkNode);
        WStr extract;
        EXPECT_EQ(SortKey::BlockExtractID(node, extract), c.extract != nullptr);
        if (c.extract != nullptr) {
            EXPECT_EQ(Narrow(extract), c.extract);
        }
        // Writing has to work on a bad record too. Whatever was there before, the node ends up
        // with a full 40-byte record that holds the id.
        SortKey::SetNodeID(node, 3);
        int id = 0;
        EXPECT_TRUE(SortKey::NodeID(node, id));
        EXPECT_EQ(id, 3);
        EXPECT_EQ(node->GetAppDataChunk(SortKey::CLASSID, 0x200, 0)->length, 40u);
    }

    // The limit of 31 counts bytes and not characters. The letter in the second row takes two
    // bytes, so 15 of them fill 30 bytes and a sixteenth would need 32; it is dropped whole.
    struct IdCase {
        const char* name;
        std::u16string id;
        std::string stored;
    } ids[] = {
        {"40 characters keep 31 bytes", std::u16string(40, u'x'), std::string(31, 'x')},
        {"two-byte characters are not split", std::u16string(20, u'ä'), [] {
             std::string s;
             for (int i = 0; i < 15; ++i)
                 s += "ä";
             return s;
         }()},
        {"short id", u"Door", "Door"},
    };
    for (const IdCase& c : ids) {
        SCOPED_TRACE(c.name);
        INode* node = own(new INode());
        SortKey::SetBlockExtractID(node, c.id.c_str());
        WStr extract;
        ASSERT_TRUE(SortKey::BlockExtractID(node, extract));
        EXPECT_EQ(Narrow(extract), c.stored);
        // Storing an extract id does not turn the node into a link node. That takes SetIsLinkNode.
        EXPECT_FALSE(SortKey::IsLinkNode(node));
        SortKey::SetIsLinkNode(node, true);
        EXPECT_TRUE(SortKey::IsQ7Node(node));
        // The bool does not switch the link off. It chooses between Q7 and not Q7, and the node is
        // a link node after either call.
        SortKey::SetIsLinkNode(node, false);
        EXPECT_TRUE(SortKey::IsLinkNode(node));
        EXPECT_FALSE(SortKey::IsQ7Node(node));
    }
}

TEST(SortKey, SurvivesASceneFileWithItsFilter)
{
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    Owned own;
    auto* filter = own(new AlwaysEqualKey());
    filter->SetFlags(0x3);
    SortKey* key = own(new SortKey());
    key->SetFilter(filter, false);
    key->SetValue(new DwgEnhLayerPacket(u"Wände", 1));
    key->SetName(u"Layer:Wände");
    key->SetReferenceName(u"Door");
    key->SetOwnerName(u"Plan");
    key->SetIsReference(true);
    SortKey* bare = own(new SortKey());
    bare->SetValue(new IntPacket(9));

    // Starts as true, so the false expected below has to come from RoundTrip and cannot be the
    // initial value.
    bool obsolete = true;
    std::vector<ReferenceTarget*> loaded = RoundTrip({filter, key, bare}, directory, &obsolete);
    ASSERT_EQ(loaded.size(), 3u);
    // The loaded objects are handed over in file order, filter first, so they are deleted with the
    // keys before the filter.
    for (ReferenceTarget* t : loaded)
        own(t);
    EXPECT_FALSE(obsolete);
    auto* back = dynamic_cast<SortKey*>(loaded[1]);
    ASSERT_NE(back, nullptr);
    // The filter is saved as an id and must point to the loaded filter afterwards, not to the
    // original, which is also still alive.
    EXPECT_EQ(back->GetFilter(), loaded[0]);
    EXPECT_EQ(back->GetFilter()->GetFlags(), 0x3u);
    EXPECT_TRUE(*back == *key);
    EXPECT_EQ(Narrow(back->GetName()), "Layer:Wände");
    EXPECT_EQ(Narrow(back->GetReferenceName()), "Door");
    EXPECT_EQ(Narrow(back->GetOwnerName()), "Plan");
    EXPECT_TRUE(back->IsReference());
    EXPECT_FALSE(back->IsReferenceDef());

    auto* bareBack = dynamic_cast<SortKey*>(loaded[2]);
    ASSERT_NE(bareBack, nullptr);
    EXPECT_EQ(bareBack->GetFilter(), NullKey::Instance());
    EXPECT_TRUE(*bareBack == IntPacket(9));
    // A key without a filter writes no filter chunk at all. NullKey is only what GetFilter answers
    // and must not end up in the file.
    FakeSave save;
    ASSERT_EQ(bare->Save(&save), IO_OK);
    for (const Chunk& c : save.root.kids)
        EXPECT_NE(c.id, 6010);
}

TEST(SortKey, AFilterIdNamingSomethingElseLeavesTheNullFilter)
{
    Owned own;
    IntPacket* notAFilter = own(new IntPacket(1));
    SortKey* key = own(new SortKey());
    FakeLoad load({DataChunk<DWORD>(6199, 3), DataChunk<std::int32_t>(6010, 4)});
    ASSERT_EQ(key->Load(&load), IO_OK);
    // The id in the file becomes a pointer only here, after Load has already succeeded. The object
    // found is a packet and no filter, so the key must check its type before keeping it.
    load.Finish(notAFilter);
    EXPECT_EQ(key->GetFilter(), NullKey::Instance());
}

TEST(SortKey, VersionTwoBlockDefinitionsTakeTheirOwnerFromTheItemName)
{
    // The owner is cut from the item name only if the version is 2, the key is a definition and no
    // owner was stored: "Block Definition:Door" gives "Door". Each later row breaks one condition
    // or leaves nothing behind the prefix. The item without a separator ends right after the
    // prefix, so skipping one character more would run past its end.
    struct Case {
        const char* name;
        DWORD version;
        std::u16string item;
        bool isDef;
        std::u16string owner;
        const char* ownerAfter;
    } cases[] = {
        {"block definition name", 2, u"Block Definition:Door", true, u"", "Door"},
        {"prefix alone", 2, u"Block Definition", true, u"", ""},
        {"prefix and separator", 2, u"Block Definition:", true, u"", ""},
        {"not a definition", 2, u"Block Definition:Door", false, u"", ""},
        {"owner present", 2, u"Block Definition:Door", true, u"Plan", "Plan"},
        {"current version", 3, u"Block Definition:Door", true, u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned own;
        SortKey* key = own(new SortKey());
        FakeLoad load({DataChunk<DWORD>(6199, c.version), WideChunk(6020, c.item), WideChunk(6035, c.owner),
                       DataChunk<std::uint8_t>(6050, c.isDef ? 1 : 0)});
        ASSERT_EQ(key->Load(&load), IO_OK);
        load.Finish();
        EXPECT_EQ(Narrow(key->GetOwnerName()), c.ownerAfter);
        // Reading an older version marks the scene as obsolete, whether or not an owner had to be
        // filled in.
        EXPECT_EQ(load.obsolete, c.version < 3);
    }
}

TEST(SortKey, VersionOneCombinedKeysBecomeValues)
{
    // Version 1 stored all candidate values together. Bits 0x40 to 0x200 choose the value first,
    // which is why the light row yields a light packet despite its layer filter class. Without
    // them the class of the filter decides, and an unknown class gives no value.
    struct Case {
        const char* name;
        DWORD legacyFlags;
        Class_ID filterId;
        bool underFilterList;
        const char* value;  // ValueAsString, null: no value
        Class_ID valueClass;
    } cases[] = {
        {"light", 0x40, kDwgLayerFilterClassID, false, "RefA + NameC", DwgLightPacket::CLASSID},
        {"camera", 0x80, kDwgLayerFilterClassID, false, "NameC", DwgCameraPacket::CLASSID},
        {"grid", 0x100, kDwgLayerFilterClassID, false, "NameC", DwgGridPacket::CLASSID},
        {"handle key", 0x200, kDwgLayerFilterClassID, false, "77", Int64Packet::CLASSID},
        {"layer filter", 0, kDwgLayerFilterClassID, true, "Walls", StringPacket::CLASSID},
        {"colour filter", 0x10, kDwgColorFilterClassID, false, "3", IntPacket::CLASSID},
        {"extrusion filter", 0, kDwgExtrusionFilterClassID, false, "0.000,0.000,2.000", PointPacket::CLASSID},
        {"block definition filter", 0x20, kDwgBlockDefFilterClassID, false, "OwnerB", StringPacket::CLASSID},
        {"always equal", 0, kAlwaysEqualKeyClassID, false, "true", BoolPacket::CLASSID},
        {"other filter", 0, Class_ID(5, 5), false, nullptr, Class_ID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned own;
        auto* filter = new TestFilter(false, c.filterId);
        if (c.underFilterList)
            own(new FakeFilterList())->ReplaceReference(0, filter);  // the list owns the tree
        else
            own(filter);
        SortKey* key = own(new SortKey());
        // Every row loads the same full set of fields with different contents, so the expected
        // text shows which field was picked. The handle row gives 77 from chunk 4510, and the
        // colour row gives 3 from chunk 4670.
        FakeLoad load({DataChunk<DWORD>(6199, 1),
                       Container(6000, {DataChunk<DWORD>(4720, c.legacyFlags), DataChunk<std::uint64_t>(4510, 77),
                                        WideChunk(4610, u"RefA"), WideChunk(4640, u"OwnerB"), WideChunk(4650, u"Walls"),
                                        WideChunk(4660, u"NameC"), DataChunk<std::uint16_t>(4670, 3),
                                        DataChunk<std::int32_t>(4690, 1), DataChunk<float>(4700, 2.0f)})});
        ASSERT_EQ(key->Load(&load), IO_OK);
        EXPECT_TRUE(load.obsolete);
        // Has to happen between Load and Finish. The conversion needs the class of the filter, and
        // that is reachable only once reference 0 is in place.
        key->ReplaceReference(0, filter);  // the host restores reference 0
        load.Finish();
        if (c.value == nullptr) {
            EXPECT_EQ(key->GetValue(), nullptr);
        } else {
            ASSERT_NE(key->GetValue(), nullptr);
            EXPECT_EQ(key->GetValue()->ClassID(), c.valueClass);
            EXPECT_EQ(Narrow(key->GetValue()->ValueAsString()), c.value);
        }
        EXPECT_EQ(Narrow(key->GetReferenceName()), "RefA");
        EXPECT_EQ(Narrow(key->GetOwnerName()), "OwnerB");
        // The bits 0x10 and 0x20 do not choose a value. They carry over as the reference and
        // definition flags.
        EXPECT_EQ(key->IsReference(), (c.legacyFlags & 0x10) != 0);
        EXPECT_EQ(key->IsReferenceDef(), (c.legacyFlags & 0x20) != 0);
        // The reference served only the conversion and is dropped afterwards. The key still knows
        // the filter if that filter sits under a filter list, and otherwise falls back to NullKey.
        EXPECT_EQ(key->GetReference(0), nullptr);
        EXPECT_EQ(key->GetFilter(), c.underFilterList ? static_cast<LinkPropertyFilter*>(filter) : NullKey::Instance());
    }
}

TEST(SortKey, BrokenBlocksFail)
{
    // Each row gives one known chunk the wrong length, too short or, for the one-byte flag, too
    // long. The last one sits inside container 6000, so an error from the nested read has to reach
    // the caller of Load.
    struct Case {
        const char* name;
        std::vector<Chunk> block;
    };
    std::vector<Case> cases = {
        {"short version", {DataChunk<std::uint16_t>(6199, 3)}},
        {"short filter id", {DataChunk<std::uint16_t>(6010, 3)}},
        {"long flag", {DataChunk<DWORD>(6040, 1)}},
        {"short legacy handle", {Container(6000, {DataChunk<DWORD>(4510, 1)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned own;
        SortKey* key = own(new SortKey());
        FakeLoad load(c.block);
        EXPECT_EQ(key->Load(&load), IO_ERROR);
    }
}
