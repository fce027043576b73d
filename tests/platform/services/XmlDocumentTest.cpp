/*
 * Exercises the XML document service through its COM interfaces: loading text or files, selecting
 * nodes by XPath, reading values and saving. The fixture creates one synchronous document per
 * test, and Load replaces its content each time. Calls tell apart a result (S_OK), nothing found
 * or text that did not load (S_FALSE) and a bad argument (E_INVALIDARG). When a test ends, the
 * module must have no live objects left, so a leaked reference in any test shows up in TearDown.
 */
#include "com/ComModule.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "services/Services.h"
#include "services/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A drawing material's definition as it is kept in the drawing's extension
// data, with a map channel and a few scalar properties.
const char* kMaterial = R"(<?xml version="1.0" encoding="UTF-8"?>
<Material name="Brick - Red" guid="{6E2B47C1-2F2B-4D0A-9D3C-0B3A8F1A2C11}" version="2">
  <Diffuse colorMethod="194" color="0xB04020" factor="0.85">
    <Map source="file" tiling="1"><![CDATA[textures\brick red.png]]></Map>
  </Diffuse>
  <Property name="Reflectivity" type="double">0.25</Property>
  <Property name="Opacity" type="double"> 1.0 </Property>
  <Property name="Translucence" type="double">0</Property>
</Material>
)";

// Owns a BSTR both as an input argument and as an output slot. Copying is deleted because both
// copies would free the same string.
class BStr
{
public:
    explicit BStr(const char* utf8) : m_b(SysAllocStringFromUtf8(utf8)) {}
    BStr() = default;
    ~BStr() { SysFreeString(m_b); }
    BStr(const BStr&) = delete;
    BStr& operator=(const BStr&) = delete;
    operator BSTR() const { return m_b; }
    // Frees the string held so far before exposing the slot, since the callee simply overwrites
    // the pointer. This lets one object receive several results in turn without a leak.
    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    std::string Utf8() const { return Utf8FromBstr(m_b); }

private:
    BSTR m_b = nullptr;
};

std::string Text(IXmlNode* node)
{
    BStr text;
    EXPECT_EQ(node->get_text(text.Out()), S_OK);
    return text.Utf8();
}

// Returns marker texts instead of failing hard, so a mismatch shows in the caller's comparison. A
// node that is not an element and an attribute that is absent give different markers. For an
// absent attribute the caller passes S_FALSE as the expected result.
std::string Attribute(IXmlNode* node, const char* name, HRESULT expected = S_OK)
{
    ComPtr<IXmlElement> element;
    ComPtr<IXmlNode> holder(node);
    EXPECT_EQ(holder.As(IID_IXmlElement, element), S_OK);
    if (!element)
        return "<not an element>";
    VARIANT value;
    EXPECT_EQ(element->getAttribute(BStr(name), &value), expected);
    // Only a string variant is read as text; an absent attribute leaves another type and becomes
    // "<null>".
    std::string result = value.vt == VT_BSTR ? Utf8FromBstr(value.bstrVal) : "<null>";
    VariantClear(&value);
    return result;
}

class XmlDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(StartServices()));
        CLSID clsid{};
        // The class is looked up by ProgID, so the registration of that name is tested along with
        // the document.
        ASSERT_EQ(CLSIDFromProgIDUtf8(kXmlDocumentProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXmlDocument, m_doc.ReleaseAndGetVoidAddressOf()), S_OK);
        ASSERT_EQ(m_doc->put_async(VARIANT_FALSE), S_OK);
    }
    void TearDown() override
    {
        // Pointers local to a test are gone by now, as the test body returns before TearDown runs.
        // Only the fixture's document is left to release.
        m_doc.Reset();
        // Every document, node and list has been released.
        EXPECT_EQ(ServicesModule().DllCanUnloadNow(), S_OK);
        EXPECT_EQ(StopServices(), S_OK);
    }

    HRESULT Load(const char* xml)
    {
        VARIANT_BOOL ok = VARIANT_TRUE;
        const HRESULT hr = m_doc->loadXML(BStr(xml), &ok);
        // The flag and the result must agree: VARIANT_TRUE goes with S_OK and nothing else. As the
        // flag starts out true, a failed load has to write it.
        EXPECT_EQ(ok == VARIANT_TRUE, hr == S_OK);
        return hr;
    }

    ComPtr<IXmlDocument> m_doc;
};

} // namespace

TEST_F(XmlDocumentTest, ReadsAMaterialDefinition)
{
    ASSERT_EQ(Load(kMaterial), S_OK);

    ComPtr<IXmlElement> root;
    ASSERT_EQ(m_doc->get_documentElement(root.ReleaseAndGetAddressOf()), S_OK);
    BStr tag;
    ASSERT_EQ(root->get_tagName(tag.Out()), S_OK);
    EXPECT_EQ(tag.Utf8(), "Material");
    EXPECT_EQ(Attribute(root.Get(), "name"), "Brick - Red");
    EXPECT_EQ(Attribute(root.Get(), "guid"), "{6E2B47C1-2F2B-4D0A-9D3C-0B3A8F1A2C11}");
    EXPECT_EQ(Attribute(root.Get(), "missing", S_FALSE), "<null>");

    ComPtr<IXmlNode> map;
    ASSERT_EQ(m_doc->selectSingleNode(BStr("/Material/Diffuse/Map"), map.ReleaseAndGetAddressOf()), S_OK);
    // The text comes from a CDATA section and keeps its single backslash, which is doubled here
    // only because this is an ordinary literal.
    EXPECT_EQ(Text(map.Get()), "textures\\brick red.png");
    EXPECT_EQ(Attribute(map.Get(), "tiling"), "1");

    // Relative to a node, and an attribute selected as a node.
    ComPtr<IXmlNode> factor;
    ASSERT_EQ(root->selectSingleNode(BStr("Diffuse/@factor"), factor.ReleaseAndGetAddressOf()), S_OK);
    XmlNodeType type = NODE_INVALID;
    ASSERT_EQ(factor->get_nodeType(&type), S_OK);
    EXPECT_EQ(type, NODE_ATTRIBUTE);
    EXPECT_EQ(Text(factor.Get()), "0.85");

    ComPtr<IXmlNodeList> properties;
    // The list keeps document order, which the loop below relies on when it pairs nodes with
    // expected entries.
    ASSERT_EQ(m_doc->selectNodes(BStr("//Property[@type='double']"), properties.ReleaseAndGetAddressOf()), S_OK);
    LONG length = 0;
    ASSERT_EQ(properties->get_length(&length), S_OK);
    ASSERT_EQ(length, 3);
    struct Expected
    {
        const char* name;
        // The file holds " 1.0 " for Opacity, so the expected "1.0" shows that get_text trims
        // surrounding blanks.
        const char* text;
    } expected[] = {{"Reflectivity", "0.25"}, {"Opacity", "1.0"}, {"Translucence", "0"}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ComPtr<IXmlNode> p;
        ASSERT_EQ(properties->nextNode(p.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(Attribute(p.Get(), "name"), e.name);
        EXPECT_EQ(Text(p.Get()), e.text);
    }
    ComPtr<IXmlNode> end;
    EXPECT_EQ(properties->nextNode(end.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_FALSE(end);
    // Indices are zero-based, so with three properties 3 is just past the end. Both that and -1
    // count as nothing found, not as errors, and reading by index still works after nextNode has
    // run out.
    EXPECT_EQ(properties->get_item(3, end.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_EQ(properties->get_item(-1, end.ReleaseAndGetAddressOf()), S_FALSE);
    ASSERT_EQ(properties->get_item(1, end.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Attribute(end.Get(), "name"), "Opacity");

    // The two select calls report no match differently: a single node gives S_FALSE and a null
    // pointer, while a list gives S_OK and a list of length 0.
    ComPtr<IXmlNode> none;
    EXPECT_EQ(m_doc->selectSingleNode(BStr("//Specular"), none.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_FALSE(none);
    ComPtr<IXmlNodeList> empty;
    ASSERT_EQ(m_doc->selectNodes(BStr("//Specular"), empty.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(empty->get_length(&length), S_OK);
    EXPECT_EQ(length, 0);

    // A node keeps its tree when the document loads something else.
    ASSERT_EQ(Load("<Other/>"), S_OK);
    // The node was selected from the earlier content, yet its text and its parent can still be
    // reached.
    EXPECT_EQ(Text(map.Get()), "textures\\brick red.png");
    ComPtr<IXmlNode> parent;
    ASSERT_EQ(map->get_parentNode(parent.ReleaseAndGetAddressOf()), S_OK);
    BStr parentName;
    ASSERT_EQ(parent->get_nodeName(parentName.Out()), S_OK);
    EXPECT_EQ(parentName.Utf8(), "Diffuse");
}

// A good document is loaded first, so the first case also proves that a failed load discards the
// previous tree instead of keeping it.
TEST_F(XmlDocumentTest, MalformedTextLeavesAnEmptyDocumentAndSaysWhy)
{
    ASSERT_EQ(Load(kMaterial), S_OK);
    struct Case
    {
        const char* name;
        const char* xml;
        LONG position; // -2: anywhere in the text
    } cases[] = {
        {"unclosed element", "<Material><Diffuse></Material>", 21},
        {"no root", "", 0},
        {"text only", "just text", 0},
        {"two roots", "<a/><b/>", 4},
        {"text beside the root", "<a/>tail", 4},
        {"bad attribute", "<a b=1/>", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.xml), S_FALSE);
        ComPtr<IXmlElement> root;
        EXPECT_EQ(m_doc->get_documentElement(root.ReleaseAndGetAddressOf()), S_FALSE);
        ComPtr<IXmlNode> anything;
        EXPECT_EQ(m_doc->selectSingleNode(BStr("//*"), anything.ReleaseAndGetAddressOf()), S_FALSE);
        ComPtr<IXmlParseError> error;
        ASSERT_EQ(m_doc->get_parseError(error.ReleaseAndGetAddressOf()), S_OK);
        // Starting at -1 means a position that was never written fails the check for the case that
        // accepts any offset.
        LONG code = 0, position = -1;
        BStr reason;
        EXPECT_EQ(error->get_errorCode(&code), S_OK);
        EXPECT_NE(code, 0);
        EXPECT_EQ(error->get_reason(reason.Out()), S_OK);
        EXPECT_FALSE(reason.Utf8().empty());
        EXPECT_EQ(error->get_filepos(&position), S_OK);
        if (c.position >= 0)
            EXPECT_EQ(position, c.position);
        else
            EXPECT_GE(position, 0);
    }
    // A successful load clears the earlier error. The error object is still handed out, now with
    // code 0.
    ASSERT_EQ(Load("<ok/>"), S_OK);
    ComPtr<IXmlParseError> error;
    ASSERT_EQ(m_doc->get_parseError(error.ReleaseAndGetAddressOf()), S_OK);
    LONG code = 1;
    EXPECT_EQ(error->get_errorCode(&code), S_OK);
    EXPECT_EQ(code, 0);
}

// Loading, reading text, writing XML, selecting and the final release each meet 400000 nested
// elements. Code that recursed once per level would need as many stack frames, so these paths must
// work without such recursion.
TEST_F(XmlDocumentTest, DeeplyNestedDocumentsDoNotExhaustTheStack)
{
    constexpr int kDepth = 400000;
    std::string xml;
    // A level needs 3 characters to open and 4 to close, so 8 per level leaves room and avoids
    // regrowing the string.
    xml.reserve(kDepth * 8 + 16);
    for (int i = 0; i < kDepth; ++i)
        xml += "<a>";
    xml += "deep";
    for (int i = 0; i < kDepth; ++i)
        xml += "</a>";
    ASSERT_EQ(Load(xml.c_str()), S_OK);
    BStr text;
    ASSERT_EQ(m_doc->get_text(text.Out()), S_OK);
    EXPECT_EQ(text.Utf8(), "deep");
    BStr back;
    ASSERT_EQ(m_doc->get_xml(back.Out()), S_OK);
    // The sizes match at 400000 * 7 + 4 = 2800004 characters, so writing adds no declaration,
    // indentation or line breaks.
    EXPECT_EQ(back.Utf8().size(), xml.size());
    ComPtr<IXmlNodeList> all;
    ASSERT_EQ(m_doc->selectNodes(BStr("//a"), all.ReleaseAndGetAddressOf()), S_OK);
    LONG length = 0;
    ASSERT_EQ(all->get_length(&length), S_OK);
    EXPECT_EQ(length, kDepth);
}

TEST_F(XmlDocumentTest, QueriesThatDoNotCompileOrSelectNoNodesAreRefused)
{
    ASSERT_EQ(Load(kMaterial), S_OK);
    // The first query has an unclosed predicate. The second is valid XPath but yields a number,
    // and a result that is not a set of nodes is refused in the same way.
    const char* bad[] = {"//Property[", "count(//Property)", "///", "@@name"};
    for (const char* query : bad) {
        SCOPED_TRACE(query);
        ComPtr<IXmlNodeList> list;
        EXPECT_EQ(m_doc->selectNodes(BStr(query), list.ReleaseAndGetAddressOf()), E_INVALIDARG);
        EXPECT_FALSE(list);
        ComPtr<IXmlNode> node;
        EXPECT_EQ(m_doc->selectSingleNode(BStr(query), node.ReleaseAndGetAddressOf()), E_INVALIDARG);
        EXPECT_FALSE(node);
    }
    VARIANT language;
    VariantInit(&language);
    language.vt = VT_BSTR;
    language.bstrVal = SysAllocString(u"XPath");
    EXPECT_EQ(m_doc->setProperty(BStr("SelectionLanguage"), language), S_OK);
    // The same variant under another property name is refused.
    EXPECT_EQ(m_doc->setProperty(BStr("ProhibitDTD"), language), E_INVALIDARG);
    VariantClear(&language);
}

TEST_F(XmlDocumentTest, SavesAndLoadsFiles)
{
    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "services-xml";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "Mtl1.xml").string();

    ASSERT_EQ(Load(kMaterial), S_OK);
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocStringFromUtf8(file);
    ASSERT_EQ(m_doc->save(path), S_OK);

    // Other content replaces the material first, so the property found later can only have come
    // from the file.
    ASSERT_EQ(Load("<Other/>"), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(m_doc->load(path, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ComPtr<IXmlNode> property;
    ASSERT_EQ(m_doc->selectSingleNode(BStr("//Property[@name='Reflectivity']"), property.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Text(property.Get()), "0.25");
    // The path string is freed before the variant is filled again, otherwise it would leak.
    VariantClear(&path);

    path.vt = VT_BSTR;
    path.bstrVal = SysAllocStringFromUtf8((dir / "absent.xml").string());
    // A missing file is handled like text that does not parse: S_FALSE and a false flag, not a
    // failure code. The flag was true from the load before, so the call must have written it.
    EXPECT_EQ(m_doc->load(path, &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    VariantClear(&path);
    // A path of a type other than string is an argument error. An integer variant owns no memory,
    // so it needs no clearing afterwards.
    path.vt = VT_I4;
    path.lVal = 3;
    EXPECT_EQ(m_doc->load(path, &ok), E_INVALIDARG);
}
