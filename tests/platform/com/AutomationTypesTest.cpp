/*
 * Exercises the types that carry data through COM automation: counted strings, safe arrays,
 * variants and calls made by name or number. The tests build on one another, as strings become
 * array elements, strings and arrays become variant contents, and variants become call arguments.
 * Much of the checking is about ownership, so a source is freed before its copy is read, or both
 * are released separately. Failing calls are checked for their exact status and, in several
 * places, for leaving the output as it was.
 */
#include "com/BStr.h"
#include "com/Dispatch.h"
#include "com/SafeArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

TEST(BStr, LifeCycleKeepsLengthPrefixAndEmbeddedNul)
{
    BSTR s = SysAllocString(u"Carrow");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 6u);
    EXPECT_EQ(SysStringByteLen(s), 12u);
    // A BSTR points at its first character, and the four bytes before that hold the length in
    // bytes without the terminator: 6 characters of 2 bytes give 12.
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
    EXPECT_EQ(prefix, 12u);
    EXPECT_EQ(s[6], 0);

    // The length comes from the argument and not from a scan, so the zero in the middle counts and
    // the terminator is added at index 3.
    const char16_t withNul[] = {u'a', 0, u'b'};
    BSTR t = SysAllocStringLen(withNul, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SysStringLen(t), 3u);
    EXPECT_EQ(t[2], u'b');
    EXPECT_EQ(t[3], 0);

    BSTR zeroed = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(SysStringLen(zeroed), 4u);
    EXPECT_EQ(zeroed[0], 0);

    ASSERT_TRUE(SysReAllocString(&s, u"longer text"));
    EXPECT_EQ(SysStringLen(s), 11u);

    SysFreeString(s);
    SysFreeString(t);
    SysFreeString(zeroed);

    // Null is the empty string everywhere.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
    SysFreeString(nullptr);
    // At 2 bytes a character this count gives a byte length that no longer fits the 32-bit prefix,
    // so the result must be null and not a buffer of a wrapped size.
    EXPECT_EQ(SysAllocStringLen(u"x", std::numeric_limits<UINT>::max()), nullptr);
}

TEST(BStr, Utf8ConversionsRoundTripAndReplaceBadInput)
{
    // Bad UTF-8 is replaced by U+FFFD instead of failing. The unfinished E2 82 gives one
    // replacement for both bytes, as does the overlong C0 AF, while the stray 80 costs one and
    // leaves the letters around it.
    struct Case
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "Layer 0", u"Layer 0"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00e9"},
        {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated", "a\xE2\x82", u"a\uFFFD"},
        {"overlong", "\xC0\xAF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
        BSTR b = SysAllocStringFromUtf8(c.utf8);
        EXPECT_EQ(std::u16string(b, SysStringLen(b)), c.utf16);
        SysFreeString(b);
    }
    EXPECT_EQ(Utf8FromUtf16(u"\U0001F600x"), "\xF0\x9F\x98\x80x");
    const char16_t lone[] = {0xD800, u'x'};
    EXPECT_EQ(Utf8FromUtf16(std::u16string_view(lone, 2)), "\xEF\xBF\xBDx");
}

TEST(SafeArray, VectorLifeCycleWithBoundsLocksAndStrings)
{
    SAFEARRAY* ids = SafeArrayCreateVector(VT_UI4, 0, 3);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(SafeArrayGetDim(ids), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(ids), 4u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(ids, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI4);
    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(ids, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(ids, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetLBound(ids, 0, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(ids, 2, &upper), DISP_E_BADINDEX);

    void* data = nullptr;
    // Access locks the array so that the data pointer stays valid: Destroy is refused until the
    // matching Unaccess. One more unlock then has no lock to undo and fails.
    ASSERT_EQ(SafeArrayAccessData(ids, &data), S_OK);
    ULONG* values = static_cast<ULONG*>(data);
    values[0] = 1;
    values[1] = 4;
    values[2] = 9;
    EXPECT_EQ(SafeArrayDestroy(ids), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(ids), S_OK);
    EXPECT_EQ(SafeArrayUnlock(ids), E_UNEXPECTED);

    struct Index
    {
        LONG index;
        HRESULT expected;
        ULONG value;
    } indices[] = {{0, S_OK, 1}, {2, S_OK, 9}, {3, DISP_E_BADINDEX, 0}, {-1, DISP_E_BADINDEX, 0}};
    for (const Index& i : indices) {
        SCOPED_TRACE(i.index);
        ULONG v = 0;
        EXPECT_EQ(SafeArrayGetElement(ids, &i.index, &v), i.expected);
        EXPECT_EQ(v, i.value);
    }
    EXPECT_EQ(SafeArrayDestroy(ids), S_OK);

    // String elements are copied in and out and freed with the array.
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 1, 2);
    ASSERT_NE(names, nullptr);
    BSTR layer = SysAllocString(u"Walls");
    const LONG first = 1, beyond = 3;
    // A string element is passed as the BSTR itself, while the numbers further down are passed by
    // address. Valid indices here are 1 and 2.
    EXPECT_EQ(SafeArrayPutElement(names, &first, layer), S_OK);
    EXPECT_EQ(SafeArrayPutElement(names, &beyond, layer), DISP_E_BADINDEX);
    // The source is freed before the element is read back, which works because the array holds its
    // own copy. GetElement returns a further copy that the caller frees.
    SysFreeString(layer);
    BSTR out = nullptr;
    EXPECT_EQ(SafeArrayGetElement(names, &first, &out), S_OK);
    EXPECT_EQ(std::u16string(out, SysStringLen(out)), u"Walls");
    SysFreeString(out);
    const LONG second = 2;
    // An element that was not set reads as null with S_OK, which also overwrites the freed pointer
    // left in out.
    EXPECT_EQ(SafeArrayGetElement(names, &second, &out), S_OK);
    EXPECT_EQ(out, nullptr);

    SAFEARRAY* copy = nullptr;
    // The strings are duplicated along with the array, so they outlive the destruction of the
    // source.
    ASSERT_EQ(SafeArrayCopy(names, &copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(names), S_OK);
    EXPECT_EQ(SafeArrayGetElement(copy, &first, &out), S_OK);
    EXPECT_EQ(std::u16string(out, SysStringLen(out)), u"Walls");
    SysFreeString(out);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, RefusesImpossibleShapes)
{
    // The two counts multiply to nearly 2 to the 64th, and 8 bytes per element push the size past
    // 64 bits. A wrapped product would give a small block for a huge array.
    const SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 0, huge), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(static_cast<VARTYPE>(VT_ARRAY | VT_I4), 0, 1), nullptr);

    const SAFEARRAYBOUND grid[2] = {{2, 0}, {3, 1}};
    SAFEARRAY* m = SafeArrayCreate(VT_I4, 2, grid);
    ASSERT_NE(m, nullptr);
    const LONG at[2] = {1, 3};
    const LONG bad[2] = {1, 0};
    const LONG seven = 7;
    EXPECT_EQ(SafeArrayPutElement(m, at, &seven), S_OK);
    EXPECT_EQ(SafeArrayPutElement(m, bad, &seven), DISP_E_BADINDEX);
    // The first index runs fastest in memory: {1, 3} lands at (1 - 0) + (3 - 1) * 2 = 5, where 2
    // is the size of the first dimension. {1, 0} is refused because the second dimension starts at
    // 1.
    EXPECT_EQ(static_cast<LONG*>(m->pvData)[5], 7);
    EXPECT_EQ(SafeArrayDestroy(m), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_UI4, 0, 0);
    ASSERT_NE(empty, nullptr);
    const LONG zero = 0;
    ULONG v = 0;
    EXPECT_EQ(SafeArrayGetElement(empty, &zero, &v), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(Variant, ClearCopyAndConvert)
{
    VARIANT a;
    VariantInit(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"42");

    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(std::u16string(b.bstrVal), u"42");

    VARIANT n;
    VariantInit(&n);
    ASSERT_EQ(VariantChangeType(&n, &a, 0, VT_I4), S_OK);
    EXPECT_EQ(n.vt, VT_I4);
    EXPECT_EQ(n.lVal, 42);

    struct Case
    {
        const char* name;
        VARTYPE from;
        double value;
        VARTYPE to;
        HRESULT expected;
    } cases[] = {
        {"real rounds to int", VT_R8, 2.5, VT_I4, S_OK},
        {"too big for short", VT_R8, 40000.0, VT_I2, DISP_E_OVERFLOW},
        {"negative to unsigned", VT_R8, -1.0, VT_UI4, DISP_E_OVERFLOW},
        {"int to real", VT_I4, 7, VT_R8, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT src;
        VariantInit(&src);
        src.vt = c.from;
        if (c.from == VT_R8)
            src.dblVal = c.value;
        else
            src.lVal = static_cast<LONG>(c.value);
        VARIANT dst;
        VariantInit(&dst);
        EXPECT_EQ(VariantChangeType(&dst, &src, 0, c.to), c.expected);
        VariantClear(&dst);
    }

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_BSTR;
    bad.bstrVal = SysAllocString(u"4x");
    // The text has to be a number as a whole, so 4x is not read as 4, and n keeps the 42 converted
    // earlier.
    EXPECT_EQ(VariantChangeType(&n, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(n.lVal, 42);

    // A variant owning an array frees it when cleared.
    VARIANT arr;
    VariantInit(&arr);
    arr.vt = static_cast<VARTYPE>(VT_ARRAY | VT_BSTR);
    arr.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    const LONG zero = 0;
    ASSERT_EQ(SafeArrayPutElement(arr.parray, &zero, a.bstrVal), S_OK);
    VARIANT arrCopy;
    VariantInit(&arrCopy);
    ASSERT_EQ(VariantCopy(&arrCopy, &arr), S_OK);
    EXPECT_NE(arrCopy.parray, arr.parray);

    VARIANT unknownType;
    VariantInit(&unknownType);
    unknownType.vt = 77;
    EXPECT_EQ(VariantClear(&unknownType), DISP_E_BADVARTYPE);

    // Originals and copies are cleared in turn, which would free memory twice if a copy shared its
    // string or array with the source.
    for (VARIANT* v : {&a, &b, &n, &bad, &arr, &arrCopy}) {
        EXPECT_EQ(VariantClear(v), S_OK);
        EXPECT_EQ(v->vt, VT_EMPTY);
    }
}

TEST(Dispatch, NamesAndParametersFromTheCallBlock)
{
    const DispatchName table[] = {{u"AttachFile", 4}, {u"DetachFile", 5}};
    const char16_t detach[] = u"detachfile";
    const char16_t missing[] = u"Bind";
    LPOLESTR names[] = {const_cast<LPOLESTR>(detach), const_cast<LPOLESTR>(missing)};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(DispLookUpNames(table, 2, names, 1, ids), S_OK);
    EXPECT_EQ(ids[0], 5);
    // One unknown name fails the call, yet its slot receives DISPID_UNKNOWN so that the caller can
    // tell which name was wrong.
    EXPECT_EQ(DispLookUpNames(table, 2, names, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    // Arguments arrive last first: rgvarg[0] is the last argument.
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(u"12");
    ULONG link = 3;
    args[0].vt = static_cast<VARTYPE>(VT_UI4 | VT_BYREF);
    args[0].pulVal = &link;
    DISPPARAMS params{args, nullptr, 2, 0};

    VARIANT v;
    UINT argError = 99;
    // Positions count from the left, so position 0 of 2 is rgvarg[2 - 1 - 0] = rgvarg[1] and "12"
    // becomes 12. Position 1 is rgvarg[0], where the reference to link is followed and 3 becomes
    // 3.0.
    ASSERT_EQ(DispGetParam(&params, 0, VT_I4, &v, &argError), S_OK);
    EXPECT_EQ(v.lVal, 12);
    ASSERT_EQ(DispGetParam(&params, 1, VT_R8, &v, &argError), S_OK);
    EXPECT_EQ(v.dblVal, 3.0);
    EXPECT_EQ(DispGetParam(&params, 2, VT_I4, &v, &argError), DISP_E_PARAMNOTFOUND);
    args[1].bstrVal[0] = u'x';
    EXPECT_EQ(DispGetParam(&params, 0, VT_I4, &v, &argError), DISP_E_TYPEMISMATCH);
    // The reported index is the one in rgvarg, not the position asked for: position 0 failed, so
    // it is 1.
    EXPECT_EQ(argError, 1u);
    EXPECT_EQ(DispGetParam(&params, 0, VT_UNKNOWN, &v, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantClear(&args[1]), S_OK);
}

namespace {

constexpr IID IID_ILinks = {0x5E1F0003, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x03}};

struct ILinks : IDispatch
{
    virtual HRESULT DetachFile(ULONG link) = 0;

protected:
    ~ILinks() = default;
};

// A dual object: the same method reached through its slot or by name.
class Links : public DispatchImpl<ILinks>
{
public:
    // The test keeps this object on the stack, so the counts are constants and Release must not
    // destroy it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT DetachFile(ULONG link) override
    {
        // The link is recorded before the result is chosen, so link 0 appears in the list although
        // the call fails.
        detached.push_back(link);
        return link == 0 ? E_FAIL_LEGACY : S_OK;
    }
    std::vector<ULONG> detached;

protected:
    const DispatchName* DispatchNames(size_t& count) const override
    {
        static const DispatchName names[] = {{u"DetachFile", 5}, {u"Explode", 6}};
        count = 2;
        return names;
    }
    // Late-bound calls arrive here from Invoke. The member number is checked first, then the
    // argument count, then the value is converted, and last the same DetachFile runs that a direct
    // caller reaches. Invoke has to catch what member 6 throws and report DISP_E_EXCEPTION.
    HRESULT InvokeMember(DISPID member, WORD, const DISPPARAMS& params, VARIANT*, UINT* argError) override
    {
        if (member == 6)
            throw std::runtime_error("no exception may leave a COM method");
        if (member != 5)
            return DISP_E_MEMBERNOTFOUND;
        if (params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        VARIANT link;
        const HRESULT hr = DispGetParam(&params, 0, VT_UI4, &link, argError);
        if (FAILED(hr))
            return hr;
        return DetachFile(link.ulVal);
    }
};

} // namespace

TEST(Dispatch, DualObjectCallsByNameAndId)
{
    Links links;
    const char16_t name[] = u"DETACHFILE";
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    ASSERT_EQ(links.GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(links.GetIDsOfNames(IID_ILinks, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
    UINT count = 9;
    EXPECT_EQ(links.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);

    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = 7;
    // The block points at arg, so setting arg.lVal in the loop changes what the next call
    // receives.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    // The link -1 cannot become a VT_UI4, and the caller sees a type mismatch here, not the
    // overflow that VariantChangeType gives. Null params count as no arguments.
    struct Case
    {
        const char* name;
        DISPID member;
        LONG value;
        DISPPARAMS* params;
        HRESULT expected;
    } cases[] = {
        {"call", 5, 7, &params, S_OK},
        {"method's own failure", 5, 0, &params, E_FAIL_LEGACY},
        {"negative link", 5, -1, &params, DISP_E_TYPEMISMATCH},
        {"no arguments", 5, 0, nullptr, DISP_E_BADPARAMCOUNT},
        {"unknown member", 42, 0, &params, DISP_E_MEMBERNOTFOUND},
        {"throwing member", 6, 0, &params, DISP_E_EXCEPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arg.lVal = c.value;
        UINT argError = 0;
        EXPECT_EQ(links.Invoke(c.member, GUID_NULL, 0, DISPATCH_METHOD, c.params, &result, nullptr, &argError), c.expected);
    }
    EXPECT_EQ(links.detached, (std::vector<ULONG>{7, 0}));
}
