/*
 * Drives a document object the way a client process would, with test doubles standing in for the
 * client, the link table, the host program and the remote back end. The fixtures build on one
 * another: the first makes a document and a client, the second adds a link table, the third
 * connects the client and works through the document's drawing host. Connecting a client makes the
 * document's host the one GetDrawingHost answers, until a liveness check fails or the client is
 * disconnected. Process-wide state is shared by the tests (the current document, the check period,
 * the installed back end, the linking state), so a test has to put back what it changes. Reference
 * counts are compared before and after calls to show who still holds an object. The last part
 * repeats link operations through IDispatch.
 */
#include "ServerFakes.h"

#include "com/SafeArray.h"
#include "drawing/inproc/UlvoHost.h"
#include "server/CarrowDocument.h"
#include "server/GetDrawingHost.h"
#include "win/WinError.h"
#include "win/WinMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A BSTR for the length of a statement or a test.
class Text {
public:
    // A null pointer stays a null BSTR instead of becoming an empty string. The attach test
    // depends on the difference between no preset and an empty one.
    explicit Text(const char* utf8) : m_text(utf8 != nullptr ? SysAllocStringFromUtf8(utf8) : nullptr) {}
    ~Text() { SysFreeString(m_text); }
    // A copy would hold the same BSTR, and both destructors would free it.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // Lends the string without giving it away. A temporary Text in a call's argument list lives
    // until the full statement ends, so the callee can read the BSTR during the call.
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

// Reads the first dimension as packed 32-bit values without taking a lock, so the array must have
// been made with such elements. A null array and an empty one both give an empty vector; tests
// that care check the pointer first.
std::vector<ULONG> Ids(SAFEARRAY* array)
{
    std::vector<ULONG> ids;
    if (array == nullptr)
        return ids;
    const auto* data = static_cast<const ULONG*>(array->pvData);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        ids.push_back(data[i]);
    return ids;
}

// The caller owns the array and destroys it. An empty list still gives a real array with zero
// elements, which is a different input from a null pointer.
SAFEARRAY* IdArray(std::vector<ULONG> ids)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
    if (array != nullptr && !ids.empty())
        std::memcpy(array->pvData, ids.data(), ids.size() * sizeof(ULONG));
    return array;
}

// One document and one client, with the link table and back end doubles; the
// document is released (and the back-end choice reset) at the end.
class DocumentTest : public ::testing::Test {
protected:
    // Resetting the check first means that the first GetDrawingHost call of a test asks about
    // liveness instead of reusing a choice left by an earlier test.
    void SetUp() override
    {
        ResetDrawingHostCheck();
        ComObject<CCarrowDocument>* made = nullptr;
        ASSERT_EQ(ComObject<CCarrowDocument>::CreateInstance(&made), S_OK);
        doc = made;
        client = MakeCom<FakeClient>();
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override
    {
        // A test that releases the document itself sets doc to null, which keeps this from
        // releasing it twice. The document goes before the test's own client reference, so the
        // client is still alive while the document lets go of it.
        if (doc != nullptr)
            static_cast<ICarrowDocument*>(doc)->Release();
        client->Release();
        ResetDrawingHostCheck();
    }

    // A client that answers the shared-memory question with S_OK and `name`.
    void ServeMapName(const char16_t* name, HRESULT hr = S_OK)
    {
        // The key is the name the document asks for on connecting. The same entry decides whether
        // a later liveness check passes: S_OK keeps the client, while S_FALSE or a removed entry
        // loses it.
        client->env[u"SharedMemoryMapName"] = {hr, name};
    }

    CCarrowDocument* doc = nullptr;
    FakeClient* client = nullptr;
};

// Connecting and the back-end choice ------------------------------------------

TEST_F(DocumentTest, TheDocumentAnswersOnlyItsComFaces)
{
    auto* unknown = static_cast<ICarrowDocument*>(doc);
    struct Case {
        const IID* iid;
        bool answered;
    } cases[] = {
        {&IID_IUnknown, true},
        {&IID_IDispatch, true},
        {&IID_ICarrowDocument, true},
        {&IID_ICarrowClient, false},
        {&IID_ICarrowTransfer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GuidToString(*c.iid));
        void* out = nullptr;
        const HRESULT hr = unknown->QueryInterface(*c.iid, &out);
        EXPECT_EQ(hr == S_OK, c.answered);
        // A refused query has to leave the pointer null as well as answer something other than
        // S_OK.
        EXPECT_EQ(out != nullptr, c.answered);
        // An answered query added a reference, which must be given back or the document would
        // outlive TearDown.
        if (out != nullptr)
            static_cast<IUnknown*>(out)->Release();
    }
}

// Follows the host choice through one connection: in-process before the client, the document's own
// host while it is connected, in-process again afterwards.
TEST_F(DocumentTest, ConnectedClientServesTheProgramUntilItGoes)
{
    ServeMapName(u"NoSuchMapping");
    EXPECT_EQ(GetDrawingHost(), &UlvoHost::instance());

    // ERROR_FILE_NOT_FOUND is 2, and the plain cast keeps it positive. SUCCEEDED would therefore
    // accept this answer, so a caller that wants to know about the shared memory has to compare
    // with S_OK.
    const HRESULT hr = doc->SetClient(client);
    // A missing mapping answers the plain operating-system number, and the
    // client stays connected.
    EXPECT_EQ(hr, static_cast<HRESULT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(doc->Client(), client);
    EXPECT_EQ(doc->SharedMemory(), nullptr);
    // This call makes the liveness check. The name is still answered with S_OK, so the client
    // passes although its mapping could not be opened.
    EXPECT_EQ(GetDrawingHost(), doc->Host());
    EXPECT_TRUE(GetDrawingHost()->isRemote());

    // A null client is the way to disconnect, and it succeeds.
    EXPECT_EQ(doc->SetClient(nullptr), S_OK);
    EXPECT_EQ(doc->Client(), nullptr);
    EXPECT_EQ(GetDrawingHost(), &UlvoHost::instance());
}

// The setup differs from the previous test in the answer for the name: S_FALSE is good enough to
// connect with but does not pass the liveness check.
TEST_F(DocumentTest, ClientThatStopsAnsweringIsDroppedAtTheNextCheck)
{
    ServeMapName(u"", S_FALSE);
    // S_FALSE for the name: connected, without shared memory.
    EXPECT_EQ(doc->SetClient(client), S_OK);
    EXPECT_EQ(doc->SharedMemory(), nullptr);
    EXPECT_EQ(doc->Client(), client);

    // Within the period already begun by nothing, the first call checks.
    const ULONG before = client->Refs();
    // Looking at the host has a side effect here: the failed check disconnects the client before
    // the in-process host is returned.
    DrawingHost* host = GetDrawingHost();
    EXPECT_EQ(host, &UlvoHost::instance());
    EXPECT_EQ(doc->Client(), nullptr);
    // The one reference the document held is gone; the fixture's own keeps the client valid for
    // this line.
    EXPECT_EQ(client->Refs(), before - 1);
}

TEST_F(DocumentTest, LivenessIsAskedOncePerCheckPeriod)
{
    ServeMapName(u"Absent");
    doc->SetClient(client);
    // Connecting has already asked for the mapping name, so the record is emptied to count just
    // the questions of the checks.
    client->envAsked.clear();

    EXPECT_EQ(GetDrawingHost(), doc->Host());
    EXPECT_EQ(GetDrawingHost(), doc->Host());
    // Two calls, one question: the second call reuses the answer of the first.
    EXPECT_EQ(client->envAsked.size(), 1u);

    // The client fails in the middle of a period: the choice holds until
    // the next period's first call.
    client->env.clear();
    EXPECT_EQ(GetDrawingHost(), doc->Host());
    // Starts a new period at once, so the test does not have to wait for the current one to run
    // out.
    ResetDrawingHostCheck();
    EXPECT_EQ(GetDrawingHost(), &UlvoHost::instance());
    EXPECT_EQ(doc->Client(), nullptr);
}

// The test plays the client's part by owning a named mapping, and the document opens it by the
// name the client reports.
TEST_F(DocumentTest, SharedMemoryIsMappedReadOnlyAndRemappedOnReconnect)
{
    // Must match the name served below in UTF-16, or the document would find no mapping.
    const char* name = "CarrowDocumentTestMapping";
    // INVALID_HANDLE_VALUE asks for a mapping backed by the paging file instead of a file on disk.
    // Its 4096 bytes are the size the document must report later.
    HANDLE mine = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
    ASSERT_NE(mine, nullptr);
    // A length of zero maps the whole object.
    void* writable = MapViewOfFile(mine, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(writable, nullptr);
    // Six bytes: the five letters and the terminating zero, which the string comparisons below
    // rely on.
    std::memcpy(writable, "shell", 6);

    ServeMapName(u"CarrowDocumentTestMapping");
    // With a mapping that exists, connecting answers S_OK instead of the error number seen with a
    // missing one.
    ASSERT_EQ(doc->SetClient(client), S_OK);
    const BYTE* first = doc->SharedMemory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->SharedMemorySize(), 4096u);
    EXPECT_STREQ(reinterpret_cast<const char*>(first), "shell");

    // The same client again: released and opened afresh.
    ASSERT_EQ(doc->SetClient(client), S_OK);
    // The pointer is fetched again because reconnecting ended the earlier view. The address in
    // first must not be read from here on. The text is still there since the test's own handle and
    // view keep the mapping alive.
    ASSERT_NE(doc->SharedMemory(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(doc->SharedMemory()), "shell");

    // Disconnecting also gives up the view, so both the pointer and the size fall back to nothing.
    EXPECT_EQ(doc->SetClient(nullptr), S_OK);
    EXPECT_EQ(doc->SharedMemory(), nullptr);
    EXPECT_EQ(doc->SharedMemorySize(), 0u);
    UnmapViewOfFile(writable);
    CloseHandle(mine);
}

// Connecting the same client twice must not add a second reference, and destroying the document
// must give back the one it holds.
TEST_F(DocumentTest, ClientReferenceIsHeldOnceAndDroppedWithTheDocument)
{
    ServeMapName(u"", S_FALSE);
    // The count with the fixture's reference alone, taken before the document has seen the client.
    const ULONG alone = client->Refs();
    doc->SetClient(client);
    doc->SetClient(client);
    EXPECT_EQ(client->Refs(), alone + 1);
    static_cast<ICarrowDocument*>(doc)->Release();
    // Tells TearDown that the document has already been released.
    doc = nullptr;
    EXPECT_EQ(client->Refs(), alone);
    EXPECT_EQ(CCarrowDocument::Current(), nullptr);
}

// Builds a cycle in which document and client keep each other alive. It uses no fixture, because
// the fixture's own references would keep both objects from ending.
TEST(DocumentCurrent, ClientHoldingTheLastReferenceMayGoWithItsDocument)
{
    ResetDrawingHostCheck();
    ComObject<CCarrowDocument>* doc = nullptr;
    ASSERT_EQ(ComObject<CCarrowDocument>::CreateInstance(&doc), S_OK);
    FakeClient* client = MakeCom<FakeClient>();
    // S_FALSE lets the client connect but makes the first liveness check fail, which is what
    // breaks the cycle.
    client->env[u"SharedMemoryMapName"] = {S_FALSE, u""};
    ASSERT_EQ(doc->SetClient(client), S_OK);
    // Only the client keeps the document, only the document the client.
    client->heldDocument = static_cast<ICarrowDocument*>(doc);
    // The test gives up its client reference, and its document reference has passed to the client.
    // Dropping the client in the check releases the document in turn, so the document can be
    // destroyed while it is still disconnecting. Neither pointer may be used after the next call.
    client->Release();

    // Disconnecting the silent client ends both, and the choice falls back.
    EXPECT_EQ(GetDrawingHost(), &UlvoHost::instance());
    EXPECT_EQ(CCarrowDocument::Current(), nullptr);
    ResetDrawingHostCheck();
}

// The current document is the one created last, not the top of a stack: destroying the newer one
// does not bring the older one back, though it is still alive.
TEST(DocumentCurrent, DestroyingTheNewerDocumentLeavesNoneCurrent)
{
    ComObject<CCarrowDocument>* first = nullptr;
    ComObject<CCarrowDocument>* second = nullptr;
    ASSERT_EQ(ComObject<CCarrowDocument>::CreateInstance(&first), S_OK);
    EXPECT_EQ(CCarrowDocument::Current(), first);
    ASSERT_EQ(ComObject<CCarrowDocument>::CreateInstance(&second), S_OK);
    EXPECT_EQ(CCarrowDocument::Current(), second);
    second->Release();
    EXPECT_EQ(CCarrowDocument::Current(), nullptr);
    first->Release();
    // Destroying a document that is no longer current leaves the empty state as it is.
    EXPECT_EQ(CCarrowDocument::Current(), nullptr);
}

// Takes the route of an outside client: the class entry makes a class factory, and the factory
// makes the document.
TEST(DocumentClassObject, ClientsCreateDocumentsThroughTheClassEntry)
{
    const ComObjectMapEntry entry = CarrowDocumentClassEntry();
    ASSERT_NE(entry.clsid, nullptr);
    EXPECT_EQ(GuidToString(*entry.clsid), "{1AA33F5F-0222-4912-9072-574A113E5693}");
    ComModule module;
    void* out = nullptr;
    // The factory is created with the address of the module, so the module is declared first and
    // lives until after the factory has been released.
    ASSERT_EQ(entry.createClassObject(&module, entry.createInstance, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    void* made = nullptr;
    // The null first argument asks for an object that is not aggregated into another.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICarrowDocument, &made), S_OK);
    // A document made by the factory becomes the current one just like one made directly. Both
    // sides are cast to the same interface so that equal addresses mean the same object.
    EXPECT_EQ(static_cast<ICarrowDocument*>(made), static_cast<ICarrowDocument*>(CCarrowDocument::Current()));
    static_cast<ICarrowDocument*>(made)->Release();
    factory->Release();
}

// The link operations -----------------------------------------------------------

class DocumentLinks : public DocumentTest {
protected:
    // Being a member, the table is in place before SetUp runs and stays until after TearDown, so
    // it outlasts the document that uses it.
    ScopedLinkTable links;
};

// Three links are added and the middle one is removed. Two remain, but c.dwg still has the highest
// id, so a walk that stopped after two ids would miss it.
TEST_F(DocumentLinks, IsFileAttachedWalksEveryLink)
{
    links->Add("a.dwg");
    const int second = links->Add("b.dwg");
    links->Add("c.dwg");
    links->Remove(second);
    struct Case {
        const char* file;
        HRESULT answer;
    } cases[] = {
        {"c.dwg", S_OK},   // the highest id, after a detached one
        {"a.dwg", S_OK},
        {"b.dwg", S_FALSE}, // detached
        {"C.DWG", S_FALSE}, // the comparison is exact
        {nullptr, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "(null)");
        // The temporary holds the string for the length of the call. The null case passes a null
        // BSTR, which is answered like an unknown file.
        EXPECT_EQ(doc->IsFileAttached(Text(c.file)), c.answer);
    }
}

// The same file may be linked more than once. Here it is the first and the third link, and the
// answer holds those two ids in that order without the one between them.
TEST_F(DocumentLinks, GetCarrowsListsSharedFileIdsInOrder)
{
    const int first = links->Add("shared.dwg");
    links->Add("other.dwg");
    const int third = links->Add("shared.dwg");
    SAFEARRAY* ids = nullptr;
    ASSERT_EQ(doc->GetCarrows(Text("shared.dwg"), &ids), S_OK);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->cLocks, 0u);
    // Starts at a value the array cannot have, so a failed query would show in the check below.
    LONG lower = -1;
    SafeArrayGetLBound(ids, 1, &lower);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(Ids(ids), (std::vector<ULONG>{ULONG(first), ULONG(third)}));
    // The client may destroy it at once: nothing holds it locked.
    EXPECT_EQ(SafeArrayDestroy(ids), S_OK);

    EXPECT_EQ(doc->GetCarrows(Text("shared.dwg"), nullptr), static_cast<HRESULT>(0x80000008u));
}

// Finding nothing is an error here, unlike IsFileAttached, which answers S_FALSE. The code is the
// same one that a null output pointer gets.
TEST_F(DocumentLinks, GetCarrowsWithoutMatchesAnswersUnusableArray)
{
    links->Add("a.dwg");
    SAFEARRAY* ids = nullptr;
    EXPECT_EQ(doc->GetCarrows(Text("none.dwg"), &ids), static_cast<HRESULT>(0x80000008u));
    // The empty array is still the client's to destroy.
    if (ids != nullptr) {
        EXPECT_EQ(ids->cLocks, 0u);
        EXPECT_EQ(SafeArrayDestroy(ids), S_OK);
    }
}

// Runs the same attach with no preset, an empty preset and a named one, and compares what reaches
// the link table.
TEST_F(DocumentLinks, AttachHandsTheTableTheFileAndPresetWithoutDialogs)
{
    // Any value but zero would do: it has to differ from the cleared state, so that both the
    // clearing and the restoring can be seen.
    GetCOREInterface()->SetLinkingState(5);
    // The hook record belongs to the shared interface, so earlier calls are dropped before the
    // refreshes are counted at the end.
    GetCOREInterface()->ClearHookCalls();
    struct Case {
        const char* preset;
        // Kept apart from the text because a null preset and an empty one both read as an empty
        // string in the record.
        bool hasPreset;
    } cases[] = {{nullptr, false}, {"", true}, {"Walls", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset != nullptr ? c.preset : "(null)");
        links->attaches.clear();
        ULONG link = 0;
        ASSERT_EQ(doc->AttachFile(Text("plan.dwg"), Text(c.preset), DWG_UNITS_METERS, 0, nullptr, &link), S_OK);
        ASSERT_EQ(links->attaches.size(), 1u);
        const auto& call = links->attaches[0];
        EXPECT_EQ(call.file, "plan.dwg");
        EXPECT_EQ(call.hasPreset, c.hasPreset);
        EXPECT_EQ(call.preset, c.hasPreset ? c.preset : "");
        EXPECT_EQ(call.format, 0);
        EXPECT_EQ(call.word, 9u);
        // Cleared during the attach, restored after it.
        EXPECT_EQ(call.linkingState, 0);
        EXPECT_EQ(GetCOREInterface()->GetLinkingState(), 5);
        // The id handed back is that of the newest link: 1, 2 and 3 in the three rounds, equal to
        // the number of links each time.
        EXPECT_EQ(link, static_cast<ULONG>(links->NumLinks()));
    }
    const auto hooks = GetCOREInterface()->HookCalls();
    // One refresh for each of the three successful attaches.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "RefreshAfterAttach"), 3);
}

// A refused attach must leave no trace: the caller's id, the linking state and the refresh hook
// all stay as they were.
TEST_F(DocumentLinks, RefusedAttachLeavesTheLinkAloneAndRefreshesNothing)
{
    GetCOREInterface()->SetLinkingState(3);
    GetCOREInterface()->ClearHookCalls();
    // Both 0 and 2 count as a refusal, so the table's answer cannot be tested as a plain true or
    // false.
    for (int answer : {0, 2}) {
        SCOPED_TRACE(answer);
        links->attachAnswer = answer;
        // A marker value; finding it unchanged shows that the output is written on success alone.
        ULONG link = 77;
        EXPECT_EQ(doc->AttachFile(Text("plan.dwg"), nullptr, DWG_UNITS_INCHES, 0, nullptr, &link),
                  static_cast<HRESULT>(0x80000002u));
        EXPECT_EQ(link, 77u);
        EXPECT_EQ(GetCOREInterface()->GetLinkingState(), 3);
    }
    EXPECT_TRUE(GetCOREInterface()->HookCalls().empty());
    // No place for the id: nothing is attached.
    links->attaches.clear();
    // The table would accept now, so the missing output pointer is what causes the refusal. The
    // empty attach record shows that this is decided before the table is asked.
    links->attachAnswer = 1;
    EXPECT_EQ(doc->AttachFile(Text("plan.dwg"), nullptr, DWG_UNITS_INCHES, 0, nullptr, nullptr),
              static_cast<HRESULT>(0x80000002u));
    EXPECT_TRUE(links->attaches.empty());
}

// The document does not judge the id itself. It passes it on and turns the table's true or false
// into a result.
TEST_F(DocumentLinks, DetachAnswersWhatTheTableAnswers)
{
    const int id = links->Add("a.dwg");
    EXPECT_EQ(doc->DetachFile(static_cast<ULONG>(id)), S_OK);
    EXPECT_EQ(doc->IsFileAttached(Text("a.dwg")), S_FALSE);
    // An id without a record: the table answers true.
    EXPECT_EQ(doc->DetachFile(99), S_OK);
    // From here the double refuses, and the same call that could succeed before gives the error.
    links->detachAnswer = false;
    EXPECT_EQ(doc->DetachFile(1), static_cast<HRESULT>(0x80000002u));
}

// The first argument chooses between the listed links and all of them, and the flags go unchanged
// to each reload.
TEST_F(DocumentLinks, UpdateLinksReloadsTheListedOrEveryLink)
{
    const int a = links->Add("a.dwg");
    const int b = links->Add("b.dwg");
    const int c = links->Add("c.dwg");
    // The ids are deliberately out of order, to show that the reloads follow the array and not the
    // table.
    SAFEARRAY* two = IdArray({ULONG(c), ULONG(a)});

    // nLinks is no count: the array's own length is.
    EXPECT_EQ(doc->UpdateLinks(3, two, 0x204), S_OK);
    EXPECT_EQ(links->reloads, (std::vector<std::pair<int, unsigned>>{{c, 0x204}, {a, 0x204}}));

    links->reloads.clear();
    // Zero selects every link even though an array is passed: the array names c and a, yet a, b
    // and c are reloaded in id order.
    EXPECT_EQ(doc->UpdateLinks(0, two, 0x4), S_OK);
    EXPECT_EQ(links->reloads, (std::vector<std::pair<int, unsigned>>{{a, 0x4}, {b, 0x4}, {c, 0x4}}));

    links->reloads.clear();
    // Of the three reloads the middle one fails, which turns the overall answer into S_FALSE.
    links->failingReloads = {b};
    EXPECT_EQ(doc->UpdateLinks(0, nullptr, 0), S_FALSE);
    EXPECT_EQ(links->reloads.size(), 3u); // a failure does not stop the others
    // Whatever lock was taken for reading has been given back. SafeArrayDestroy refuses an array
    // that is still locked.
    EXPECT_EQ(two->cLocks, 0u);
    SafeArrayDestroy(two);
}

// Separates arrays that cannot be read, which are errors, from a readable array whose id matches
// no link, which gives S_FALSE.
TEST_F(DocumentLinks, UpdateLinksRefusesArraysItCannotRead)
{
    links->Add("a.dwg");
    SAFEARRAY* empty = IdArray({});
    // Two elements of the wrong type, so that the type is the reason for the refusal and not the
    // length.
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 2);
    SAFEARRAY* locked = IdArray({1});
    // Stands for a lock the client already holds on its own array when it makes the call.
    SafeArrayLock(locked);
    // As a signed 32-bit number this id is -1, so it must be turned away before it reaches the
    // table.
    SAFEARRAY* huge = IdArray({0xFFFFFFFFu});
    struct Case {
        const char* what;
        SAFEARRAY* array;
        HRESULT answer;
    } cases[] = {
        {"no elements", empty, static_cast<HRESULT>(0x80000008u)},
        {"not 32-bit ids", strings, static_cast<HRESULT>(0x80000008u)},
        {"an id no link can have", huge, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        links->reloads.clear();
        EXPECT_EQ(doc->UpdateLinks(1, c.array, 0), c.answer);
        EXPECT_TRUE(links->reloads.empty());
        // The refusing paths have to leave the array unlocked too, or the destroy call below would
        // fail.
        EXPECT_EQ(c.array->cLocks, 0u);
        SafeArrayDestroy(c.array);
    }
    // A lock stays as the client left it.
    EXPECT_EQ(doc->UpdateLinks(1, locked, 0), S_OK);
    // One and not zero: the document may undo its own lock but not the client's.
    EXPECT_EQ(locked->cLocks, 1u);
    SafeArrayUnlock(locked);
    SafeArrayDestroy(locked);
}

// With nothing to reload the answer is S_FALSE, so S_OK means that at least one link was reloaded.
TEST_F(DocumentLinks, UpdateLinksWithoutLinksAnswersFalse)
{
    EXPECT_EQ(doc->UpdateLinks(0, nullptr, 0), S_FALSE);
    EXPECT_TRUE(links->reloads.empty());
}

// Uses the plain fixture, because the link fixture already brings a table of its own.
TEST_F(DocumentTest, WithoutALinkTableEveryLinkOperationAnswersNoTable)
{
    // The argument makes this a scope in which the document finds no table.
    ScopedLinkTable none(true);
    const HRESULT noTable = static_cast<HRESULT>(0x80000006u);
    SAFEARRAY* ids = nullptr;
    // A marker value that must still be there after the refused attach.
    ULONG link = 5;
    EXPECT_EQ(doc->IsFileAttached(Text("a.dwg")), noTable);
    EXPECT_EQ(doc->GetCarrows(Text("a.dwg"), &ids), noTable);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(doc->AttachFile(Text("a.dwg"), nullptr, DWG_UNITS_FEET, 0, nullptr, &link), noTable);
    EXPECT_EQ(link, 5u);
    EXPECT_EQ(doc->DetachFile(1), noTable);
    EXPECT_EQ(doc->UpdateLinks(0, nullptr, 0), noTable);
}

// The flags come back as they went in, which shows that the call writes nothing to the structure.
// Null arguments are accepted for the same reason.
TEST_F(DocumentTest, PresetsAreAcceptedWithoutEffect)
{
    _CarrowPreset preset{0x1234};
    EXPECT_EQ(doc->GetPreset(Text("p"), &preset), S_OK);
    EXPECT_EQ(preset.mFlags, 0x1234u);
    EXPECT_EQ(doc->SetPreset(Text("p"), &preset), S_OK);
    EXPECT_EQ(doc->GetPreset(nullptr, nullptr), S_OK);
}

// The drawing-host face ---------------------------------------------------------

class DocumentHost : public DocumentTest {
protected:
    // The base part must run first, since it makes the document and client used here. The S_FALSE
    // answer connects without shared memory.
    void SetUp() override
    {
        DocumentTest::SetUp();
        ServeMapName(u"", S_FALSE);
        ASSERT_EQ(doc->SetClient(client), S_OK);
        // Taken from the document directly. GetDrawingHost would check the client, and its S_FALSE
        // answer would disconnect it.
        host = doc->Host();
    }
    // As a member it outlives TearDown, so the back end still exists while the document is
    // released.
    FakeRemoteBackEnd backEnd;
    DrawingHost* host = nullptr;
};

// Follows one database from the client's open call through its wrapper to its use as working
// database, and counts references on the way.
TEST_F(DocumentHost, OpenedDrawingIsWrappedAndTheClientsReferencesDropped)
{
    FakeClientDatabase* clientDb = MakeCom<FakeClientDatabase>();
    client->readDatabase = clientDb;
    const ULONG alone = clientDb->Refs();

    DrawingDatabase* db = nullptr;
    // Zero means success here. The option value and the two booleans reach the client as three
    // flags: 0x40, 1 and 1.
    ASSERT_EQ(host->readDwgFile(db, "plan.dxf", 0x40, true, true), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(client->readName, u"plan.dxf");
    EXPECT_EQ(client->readFlags[0], 0x40u);
    EXPECT_EQ(client->readFlags[1], 1u);
    EXPECT_EQ(client->readFlags[2], 1u);
    // Only the wrapper's own reference is left.
    EXPECT_EQ(clientDb->Refs(), alone + 1);

    // Made working: the client hears its database, the document keeps it.
    host->setWorkingDatabase(db);
    EXPECT_EQ(host->workingDatabase(), db);
    ASSERT_EQ(client->workingSet.size(), 1u);
    EXPECT_EQ(client->workingSet[0], static_cast<ICarrowDatabase*>(clientDb));

    // A database of another back end is no working database here.
    NullDrawingDatabase local;
    host->setWorkingDatabase(&local);
    // The foreign database also replaces the previous choice: the working database becomes null,
    // and the client is told so.
    EXPECT_EQ(host->workingDatabase(), nullptr);
    EXPECT_EQ(client->workingSet.back(), nullptr);

    host->setWorkingDatabase(db);
    // Has to come before the wrapper is deleted, or the host would keep a pointer to a destroyed
    // object as its working database.
    doc->ForgetWorkingDatabase(db);
    EXPECT_EQ(host->workingDatabase(), nullptr);
    // Ends the wrapper, which gives back the reference it held on the client's database.
    backEnd.Delete(db);
    EXPECT_EQ(clientDb->Refs(), alone);
    clientDb->Release();
}

// Goes through the ways an open can fail. In each of them the output becomes null, a status other
// than zero comes back, and no reference is kept.
TEST_F(DocumentHost, FailedOpensAnswerAStatusAndNoDatabase)
{
    FakeClientDatabase* older = MakeCom<FakeClientDatabase>();
    // Makes this double refuse the extended interface, which the wrapper needs.
    older->extended = false;
    FakeClientDatabase* extended = MakeCom<FakeClientDatabase>();
    const ULONG olderAlone = older->Refs();
    const ULONG extendedAlone = extended->Refs();
    struct Case {
        const char* what;
        HRESULT answer;
        UINT status;
        // Tells a client that does not write the status from one that writes zero. In both failing
        // cases without a usable status the answer is 364, since passing on zero would look like
        // success.
        bool leavesStatus;
        ICarrowDatabase* given;
        bool canWrap;
        int expected;
    } cases[] = {
        {"client fails", E_FAIL, 3, false, nullptr, true, 3},
        {"client leaves the status", E_FAIL, 0, true, nullptr, true, 364},
        {"success without a database", S_OK, 0, false, nullptr, true, 364},
        {"failure with a database", E_FAIL, 12, false, extended, true, 12},
        {"no extended interface", S_OK, 0, false, older, true, 6},
        {"no wrapper", S_OK, 0, false, extended, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->readAnswer = c.answer;
        client->readStatus = c.status;
        client->readLeavesStatus = c.leavesStatus;
        client->readDatabase = c.given;
        backEnd.canWrap = c.canWrap;
        DrawingDatabase* db = reinterpret_cast<DrawingDatabase*>(&backEnd); // not null before the call
        EXPECT_EQ(host->readDwgFile(db, "x.dwg", 0, false, false), c.expected);
        EXPECT_EQ(db, nullptr);
        // Both counts are checked in every case, including the one where the client fails and
        // still hands over a database that has to be released.
        EXPECT_EQ(older->Refs(), olderAlone);
        EXPECT_EQ(extended->Refs(), extendedAlone);
    }
    older->Release();
    extended->Release();
}

// Layer records follow the rules of opened drawings, with 128 in place of 364 as the status when
// the client gives none.
TEST_F(DocumentHost, LayerRecordsAreWrappedOrReportTheClientsStatus)
{
    FakeClientLayer* layer = MakeCom<FakeClientLayer>();
    const ULONG alone = layer->Refs();
    client->layer = layer;
    DrawingLayerTableRecord* record = nullptr;
    ASSERT_EQ(host->getLayerTableRecord(record, 0x55), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(layer->Refs(), alone + 1);
    // Closing ends the wrapper's hold on the client's record. The record must not be used
    // afterwards.
    record->close();
    EXPECT_EQ(layer->Refs(), alone);
    // Every record that was opened has been closed.
    EXPECT_EQ(g_openRecords, 0);

    struct Case {
        const char* what;
        HRESULT answer;
        UINT status;
        bool leavesStatus;
        bool givesRecord;
        bool canWrap;
        int expected;
    } cases[] = {
        {"client fails", E_FAIL, 9, false, false, true, 9},
        {"client leaves the status", E_FAIL, 0, true, false, true, 128},
        {"success without a record", S_OK, 0, false, false, true, 128},
        {"no wrapper", S_OK, 0, false, true, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->layerAnswer = c.answer;
        client->layerStatus = c.status;
        client->layerLeavesStatus = c.leavesStatus;
        client->layer = c.givesRecord ? layer : nullptr;
        backEnd.canWrap = c.canWrap;
        // Not null before the call, so the check below proves that a failure clears the output.
        record = reinterpret_cast<DrawingLayerTableRecord*>(&backEnd);
        EXPECT_EQ(host->getLayerTableRecord(record, 0x55), c.expected);
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(layer->Refs(), alone);
    }
    layer->Release();
}

// A remote context has two halves: the client's context, which draws, and a local one, to which
// the client reports its state.
TEST_F(DocumentHost, NewContextPairsTheClientsContextWithALocalOne)
{
    FakeClientContext* context = MakeCom<FakeClientContext>();
    const ULONG alone = context->Refs();
    client->context = context;
    DrawingContext* made = host->newContext();
    ASSERT_NE(made, nullptr);
    // The double's own type shows both halves, which the general context interface does not.
    auto* pair = dynamic_cast<RemoteContextDouble*>(made);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->client, context);
    // The client was told where to report, before the pair was made.
    EXPECT_EQ(context->local, pair->local);
    EXPECT_EQ(context->Refs(), alone + 1);
    // Deleting the pair gives back its reference on the client's context.
    delete made;
    EXPECT_EQ(context->Refs(), alone);

    client->contextAnswer = E_FAIL;
    EXPECT_EQ(host->newContext(), nullptr);
    client->contextAnswer = S_OK;
    // Now the client delivers a context but no pair can be made from it, so the reference received
    // must be released again, as the unchanged count shows.
    backEnd.canWrap = false;
    EXPECT_EQ(host->newContext(), nullptr);
    EXPECT_EQ(context->Refs(), alone);
    context->Release();
}

TEST_F(DocumentHost, HandlesIdsAndEnvironmentValuesComeFromTheClient)
{
    // Wider than 32 bits, so a handle cut short on the way would be noticed.
    client->handleValue = 0x1234ABCD5678LL;
    EXPECT_EQ(host->handle(0x99), 0x1234ABCD5678u);
    EXPECT_EQ(client->handleAsked, 0x99u);
    // A failed query answers 0 instead of reporting the error.
    client->handleAnswer = E_FAIL;
    EXPECT_EQ(host->handle(0x99), 0u);

    EXPECT_TRUE(host->idEqual(7, 7));
    EXPECT_FALSE(host->idEqual(7, 8));
    EXPECT_TRUE(host->isRemote());

    client->env[u"PLWMAPS"] = {S_OK, u"C:\\maps;D:\\more"};
    const char* value = nullptr;
    EXPECT_TRUE(host->getEnv("PLWMAPS", value));
    EXPECT_STREQ(value, "C:\\maps;D:\\more");
    // A getter's S_FALSE still counts; a failure empties the text.
    client->env[u"PLWMAPS"].hr = S_FALSE;
    EXPECT_TRUE(host->getEnv("PLWMAPS", value));
    EXPECT_STREQ(value, "C:\\maps;D:\\more");
    // The return value is true for a name without an entry as well. A caller has to look at the
    // text to see whether there is a value.
    EXPECT_TRUE(host->getEnv("UNKNOWN", value));
    EXPECT_STREQ(value, "");
}

// The client opens the drawing successfully, but without a back end nothing can wrap it. The
// status is the same 6 as for a refused wrapper, and the client's database is released.
TEST_F(DocumentHost, WithoutABackEndNothingIsOpenedRemotely)
{
    SetRemoteBackEnd(nullptr);
    FakeClientDatabase* clientDb = MakeCom<FakeClientDatabase>();
    const ULONG alone = clientDb->Refs();
    client->readDatabase = clientDb;
    DrawingDatabase* db = nullptr;
    EXPECT_EQ(host->readDwgFile(db, "x.dwg", 0, false, false), 6);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(clientDb->Refs(), alone);
    clientDb->Release();
    // Puts the fixture's back end in place again before the teardown.
    SetRemoteBackEnd(&backEnd);
}

// Late-bound calls --------------------------------------------------------------

TEST_F(DocumentLinks, DispatchCallsReachTheSameMethods)
{
    links->Add("a.dwg");
    IDispatch* dispatch = static_cast<ICarrowDocument*>(doc);
    // All lower case, while the method is IsFileAttached: names are matched without regard to
    // case.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"isfileattached")};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);

    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocStringFromUtf8("a.dwg");
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    UINT argError = 0;
    EXPECT_EQ(dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argError), S_OK);
    // The method's own HRESULT comes back as a 32-bit integer in the result, beside the HRESULT of
    // Invoke.
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, S_OK);
    VariantClear(&arg);

    // GetCarrows through a by-reference array.
    VARIANT args[2];
    SAFEARRAY* out = nullptr;
    VariantInit(&args[0]);
    // Element 0 is the last argument of the method, since DISPPARAMS holds arguments in reverse.
    // The variant carries the address of the test's pointer, and the call stores the new array
    // there.
    args[0].vt = VT_ARRAY | VT_UI4 | VT_BYREF;
    args[0].pparray = &out;
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocStringFromUtf8("a.dwg");
    DISPPARAMS two{args, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(3, GUID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, &argError), S_OK);
    EXPECT_EQ(Ids(out), std::vector<ULONG>{1});
    SafeArrayDestroy(out);
    // Only the string is cleared. The other variant refers to a variable of the test and owns
    // nothing.
    VariantClear(&args[1]);

    // The two arguments fitted member 3, but member 2 takes one, so the count is refused.
    EXPECT_EQ(dispatch->Invoke(2, GUID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, &argError),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dispatch->Invoke(99, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argError),
              DISP_E_MEMBERNOTFOUND);
}

} // namespace

namespace {

// Arguments in call order; DISPPARAMS wants them last first.
struct Call {
    // Takes over the variants and turns their order round: a, b, c is stored as c, b, a. The
    // parameter block points into the vector, which must not grow or shrink afterwards.
    explicit Call(std::vector<VARIANT> args) : values(std::move(args))
    {
        std::reverse(values.begin(), values.end());
        params = {values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    }
    // Frees the strings the variants own, so a test builds them in place and does not clear them
    // itself.
    ~Call()
    {
        for (VARIANT& v : values)
            VariantClear(&v);
    }
    // A copy would free the same strings again, and its parameter block would still point into the
    // first object's vector.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    std::vector<VARIANT> values;
    DISPPARAMS params;
};

// The variant owns the new string; passing it to a Call hands over the duty to free it.
VARIANT Bstr(const char* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringFromUtf8(text);
    return v;
}

// Writes the same four bytes whatever the type, which suits signed and unsigned 32-bit numbers.
// With VT_EMPTY the value is ignored and the variant stands for an argument left out.
VARIANT Number(VARTYPE type, LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.lVal = value;
    return v;
}

// Stores an address without owning what it points to. The target has to stay alive until the call
// has returned.
VARIANT ByRef(VARTYPE type, void* target)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(type | VT_BYREF);
    v.byref = target;
    return v;
}

// Takes one link through attach, reload and detach by member number: 4, 8 and 5. Each step relies
// on the state the one before it left in the table.
TEST_F(DocumentLinks, DispatchAttachDetachAndReload)
{
    IDispatch* dispatch = static_cast<ICarrowDocument*>(doc);
    UINT argError = 0;
    VARIANT result;
    VariantInit(&result);

    // Declared outside the block because the call writes to it by reference and it is read after
    // the arguments are gone.
    ULONG link = 0;
    {
        Call attach({Bstr("plan.dwg"), Bstr("Walls"), Number(VT_I4, DWG_UNITS_METERS), Number(VT_UI4, 0),
                     Number(VT_EMPTY, 0), ByRef(VT_UI4, &link)});
        ASSERT_EQ(dispatch->Invoke(4, GUID_NULL, 0, DISPATCH_METHOD, &attach.params, &result, nullptr, &argError),
                  S_OK);
        attach.values[0].vt = VT_EMPTY; // the by-reference slot is the test's
    }
    EXPECT_EQ(link, 1u);
    ASSERT_EQ(links->attaches.size(), 1u);
    EXPECT_EQ(links->attaches[0].preset, "Walls");

    {
        // A count of zero asks for every link, and the empty variant is accepted where an array
        // would stand.
        Call reload({Number(VT_I4, 0), Number(VT_EMPTY, 0), Number(VT_UI4, 0x4)});
        EXPECT_EQ(dispatch->Invoke(8, GUID_NULL, 0, DISPATCH_METHOD, &reload.params, &result, nullptr, &argError),
                  S_OK);
    }
    EXPECT_EQ(links->reloads, (std::vector<std::pair<int, unsigned>>{{1, 0x4}}));

    {
        Call detach({Number(VT_UI4, 1)});
        EXPECT_EQ(dispatch->Invoke(5, GUID_NULL, 0, DISPATCH_METHOD, &detach.params, &result, nullptr, &argError),
                  S_OK);
    }
    EXPECT_EQ(links->detaches, std::vector<int>{1});

    // A refused detach fails the call with the method's own result.
    links->detachAnswer = false;
    Call refused({Number(VT_UI4, 1)});
    EXPECT_EQ(dispatch->Invoke(5, GUID_NULL, 0, DISPATCH_METHOD, &refused.params, &result, nullptr, &argError),
              static_cast<HRESULT>(0x80000002u));
}

// Each case has one thing wrong, so the answer can be traced to it. The arguments are checked
// before the method runs, as the empty records at the end show.
TEST_F(DocumentLinks, DispatchRefusesArgumentsOfTheWrongShape)
{
    IDispatch* dispatch = static_cast<ICarrowDocument*>(doc);
    ULONG notByRef = 0;
    struct Case {
        const char* what;
        DISPID member;
        std::vector<VARIANT> args;
        HRESULT answer;
    };
    Case cases[] = {
        {"a client that is no client", 1, {Number(VT_I4, 3)}, DISP_E_TYPEMISMATCH},
        {"an attach id by value", 4,
         {Bstr("a.dwg"), Bstr(""), Number(VT_I4, 0), Number(VT_UI4, 0), Number(VT_EMPTY, 0),
          Number(VT_UI4, static_cast<LONG>(notByRef))},
         DISP_E_TYPEMISMATCH},
        {"a link list that is no array", 8, {Number(VT_I4, 1), Bstr("1"), Number(VT_UI4, 0)}, DISP_E_TYPEMISMATCH},
        {"too few arguments", 8, {Number(VT_I4, 1)}, DISP_E_BADPARAMCOUNT},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table's variants move into the Call, which frees their strings at the end of each
        // round.
        Call call(std::move(c.args));
        UINT argError = 0;
        EXPECT_EQ(dispatch->Invoke(c.member, GUID_NULL, 0, DISPATCH_METHOD, &call.params, nullptr, nullptr, &argError),
                  c.answer);
    }
    EXPECT_TRUE(links->attaches.empty());
    EXPECT_TRUE(links->reloads.empty());
}

} // namespace
