/*
 * Implements COM objects for an XML document, its nodes, node lists and parse errors on top of
 * pugixml. Loading parses into a fresh tree and swaps it in, or swaps in an empty one on failure;
 * navigation and XPath queries then wrap pugixml handles in new node or list objects. Those
 * handles own nothing, so each node and list also holds a shared pointer to its tree, and a reload
 * leaves nodes handed out earlier on their old tree. S_FALSE stands both for "nothing there" and
 * for a failed parse.
 */
#include "services/XmlDocument.h"

#include "com/ComObject.h"
#include "services/Services.h"

#include <pugixml.hpp>

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tree = std::shared_ptr<pugi::xml_document>;

// Every method body runs inside this: nothing may be thrown out of a COM call.
template <class F>
HRESULT Guarded(F&& body)
{
    // Runs the body and turns what it throws into an HRESULT. Bodies return their own codes for
    // expected outcomes, so the handlers see only real exceptions.
    try {
        return body();
    } catch (const pugi::xpath_exception&) {
        // Only compiling a query throws this: the caller's expression is bad.
        return E_INVALIDARG;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The caller owns the string put into `out` and frees it with SysFreeString. Call it inside
// Guarded, since building the UTF-8 argument can throw.
HRESULT HandOut(const std::string& utf8, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringFromUtf8(utf8);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Strips XML white space from both ends and keeps it inside: for "  a b\n" first is 2 and last is
// 4, so substr(2, 3) gives "a b". A string of white space alone gives an empty one.
std::string Trimmed(const std::string& s)
{
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

// Walks without recursion: a hostile document may nest elements deeper than
// the stack would allow.
void CollectText(const pugi::xml_node& top, std::string& out)
{
    // Visits the nodes below `top` in document order. For <a>x<b>y</b>z</a> it appends x, descends
    // into b for y, climbs back to b, moves on to z and stops on reaching a, giving "xyz".
    // Comments and processing instructions add nothing.
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until some ancestor has a next sibling. The test against `top` must come before
        // the sibling test, or the walk would run on into the text that follows `top`.
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
}

XmlNodeType TypeOf(const pugi::xpath_node& n)
{
    // An XPath result is either a node or an attribute, and for an attribute node() is a null
    // handle. That is why the attribute is tested first, here and in the functions below.
    if (n.attribute())
        return NODE_ATTRIBUTE;
    switch (n.node().type()) {
    case pugi::node_element: return NODE_ELEMENT;
    case pugi::node_pcdata: return NODE_TEXT;
    case pugi::node_cdata: return NODE_CDATA_SECTION;
    case pugi::node_comment: return NODE_COMMENT;
    case pugi::node_document: return NODE_DOCUMENT;
    case pugi::node_pi:
    // The <?xml ...?> declaration is kept as a node by kParseOptions and is presented as a
    // processing instruction.
    case pugi::node_declaration: return NODE_PROCESSING_INSTRUCTION;
    default: return NODE_INVALID;
    }
}

std::string NameOf(const pugi::xpath_node& n)
{
    if (n.attribute())
        return n.attribute().name();
    switch (n.node().type()) {
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    default: return n.node().name();
    }
}

// Elements and documents answer the joined text of all their descendants, trimmed once at the
// outer ends; attributes, text, CDATA and comments answer their own value untrimmed.
std::string TextOf(const pugi::xpath_node& n)
{
    if (n.attribute())
        return n.attribute().value();
    const pugi::xml_node node = n.node();
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_document: {
        std::string text;
        CollectText(node, text);
        return Trimmed(text);
    }
    default:
        return node.value();
    }
}

std::string XmlOf(const pugi::xpath_node& n)
{
    if (const pugi::xml_attribute a = n.attribute()) {
        std::ostringstream out;
        pugi::xml_document scratch;
        // pugixml prints nodes, not lone attributes, so the attribute is copied onto a throwaway
        // element and printed there, which also escapes its value.
        scratch.append_child("a").append_attribute(a.name()) = a.value();
        scratch.first_child().print(out, "", pugi::format_raw);
        // "<a name="value"/>" -> "name="value""
        std::string s = out.str();
        // Three characters go from the front and two from the back: <a id="7"/> has 11, so
        // substr(3, 6) leaves id="7".
        return s.size() > 5 ? s.substr(3, s.size() - 5) : std::string();
    }
    std::ostringstream out;
    n.node().print(out, "", pugi::format_raw);
    return out.str();
}

// Declared ahead because the list creates nodes while the node class, through NodeOps, creates
// lists.
HRESULT MakeNode(const Tree& tree, const pugi::xpath_node& n, REFIID iid, void** out);

// A fixed sequence of handles with a cursor for nextNode. get_item works by index and leaves the
// cursor alone, so both ways of reading can be mixed.
class XmlNodeList : public IXmlNodeList, public ComObjectBase
{
public:
    XmlNodeList(Tree tree, std::vector<pugi::xpath_node> nodes)
        : ComObjectBase(&ServicesModule()), m_tree(std::move(tree)), m_nodes(std::move(nodes))
    {
    }

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_IXmlNodeList, static_cast<IXmlNodeList*>(this)}});
    }

    HRESULT get_length(LONG* length) override
    {
        if (!length)
            return E_POINTER;
        *length = static_cast<LONG>(m_nodes.size());
        return S_OK;
    }
    HRESULT get_item(LONG index, IXmlNode** node) override
    {
        if (!node)
            return E_POINTER;
        *node = nullptr;
        // The sign is tested before the cast, as -1 would turn into a huge unsigned index. Out of
        // range is not an error: the caller gets S_FALSE and a null node.
        if (index < 0 || static_cast<size_t>(index) >= m_nodes.size())
            return S_FALSE;
        return Guarded([&] { return MakeNode(m_tree, m_nodes[static_cast<size_t>(index)], IID_IXmlNode, reinterpret_cast<void**>(node)); });
    }
    HRESULT nextNode(IXmlNode** node) override
    {
        if (!node)
            return E_POINTER;
        *node = nullptr;
        if (m_cursor >= m_nodes.size())
            return S_FALSE;
        const HRESULT hr = Guarded([&] { return MakeNode(m_tree, m_nodes[m_cursor], IID_IXmlNode, reinterpret_cast<void**>(node)); });
        // The cursor moves only once the node was created, so a call that failed for lack of
        // memory can be repeated without skipping an entry.
        if (SUCCEEDED(hr))
            ++m_cursor;
        return hr;
    }
    HRESULT reset() override
    {
        m_cursor = 0;
        return S_OK;
    }

private:
    // Keeps the tree alive for as long as the list is, since the handles in m_nodes point into it.
    Tree m_tree;
    std::vector<pugi::xpath_node> m_nodes;
    size_t m_cursor = 0;
};

// Operations shared by nodes and the document, on one point of one tree.
struct NodeOps
{
    static HRESULT Select(const Tree& tree, const pugi::xpath_node& context, BSTR query, IXmlNodeList** result)
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        return Guarded([&]() -> HRESULT {
            // A malformed expression throws here, and Guarded turns that into E_INVALIDARG.
            pugi::xpath_query compiled(Utf8FromBstr(query).c_str());
            // A valid expression may still yield a number, string or boolean, as count(//a) does;
            // there are no nodes to list then, so it is refused.
            if (compiled.return_type() != pugi::xpath_type_node_set)
                return E_INVALIDARG;
            pugi::xpath_node_set set = compiled.evaluate_node_set(context);
            // pugixml does not promise an order for an evaluated set. Sorting puts it in document
            // order, which get_item and nextNode then follow. No match still gives a list, of
            // length 0.
            set.sort();
            std::vector<pugi::xpath_node> nodes(set.begin(), set.end());
            return ComObject<XmlNodeList>::CreateInstance(IID_IXmlNodeList, reinterpret_cast<void**>(result), tree, std::move(nodes));
        });
    }

    static HRESULT SelectOne(const Tree& tree, const pugi::xpath_node& context, BSTR query, IXmlNode** result)
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        return Guarded([&]() -> HRESULT {
            pugi::xpath_query compiled(Utf8FromBstr(query).c_str());
            if (compiled.return_type() != pugi::xpath_type_node_set)
                return E_INVALIDARG;
            // Answers the first match in document order, so the result agrees with item 0 of the
            // list Select makes. Unlike Select, no match is S_FALSE with a null result.
            const pugi::xpath_node found = compiled.evaluate_node(context);
            if (!found)
                return S_FALSE;
            return MakeNode(tree, found, IID_IXmlNode, reinterpret_cast<void**>(result));
        });
    }

    static HRESULT Parent(const Tree& tree, const pugi::xpath_node& n, IXmlNode** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // An attribute answers no parent, although it belongs to an element. The parent of the
        // root element is the document, wrapped as a plain node object that does not answer
        // IXmlDocument.
        const pugi::xml_node parent = n.attribute() ? pugi::xml_node() : n.node().parent();
        if (!parent)
            return S_FALSE;
        return Guarded([&] { return MakeNode(tree, pugi::xpath_node(parent), IID_IXmlNode, reinterpret_cast<void**>(out)); });
    }

    // Wraps a handle the caller has already worked out. A null handle means there is no such
    // relative, so callers can pass pugi::xml_node() for relations that cannot exist.
    static HRESULT Related(const Tree& tree, pugi::xml_node related, IXmlNode** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!related)
            return S_FALSE;
        return Guarded([&] { return MakeNode(tree, pugi::xpath_node(related), IID_IXmlNode, reinterpret_cast<void**>(out)); });
    }

    static HRESULT Children(const Tree& tree, const pugi::xpath_node& n, IXmlNodeList** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Guarded([&]() -> HRESULT {
            std::vector<pugi::xpath_node> nodes;
            // Attributes have no children here; they get an empty list and S_OK, not S_FALSE.
            if (!n.attribute()) {
                for (pugi::xml_node child = n.node().first_child(); child; child = child.next_sibling())
                    nodes.emplace_back(child);
            }
            return ComObject<XmlNodeList>::CreateInstance(IID_IXmlNodeList, reinterpret_cast<void**>(out), tree, std::move(nodes));
        });
    }
};

// One class serves every kind of node, attributes included. It derives from IXmlElement for the
// element methods, but which interfaces it admits to depends on the node it wraps.
class XmlNode : public IXmlElement, public ComObjectBase
{
public:
    XmlNode(Tree tree, const pugi::xpath_node& node) : ComObjectBase(&ServicesModule()), m_tree(std::move(tree)), m_node(node) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        IXmlElement* self = this;
        // Only real elements answer IXmlElement, so a caller can use QueryInterface to tell an
        // element from text, a comment or an attribute.
        if (TypeOf(m_node) == NODE_ELEMENT)
            return ComQueryInterfaceTable(iid, out, {{&IID_IXmlNode, self}, {&IID_IXmlElement, self}});
        return ComQueryInterfaceTable(iid, out, {{&IID_IXmlNode, self}});
    }

    HRESULT get_nodeName(BSTR* name) override { return Guarded([&] { return HandOut(NameOf(m_node), name); }); }
    HRESULT get_nodeType(XmlNodeType* type) override
    {
        if (!type)
            return E_POINTER;
        *type = TypeOf(m_node);
        return S_OK;
    }
    HRESULT get_text(BSTR* text) override { return Guarded([&] { return HandOut(TextOf(m_node), text); }); }
    HRESULT get_xml(BSTR* xml) override { return Guarded([&] { return HandOut(XmlOf(m_node), xml); }); }
    HRESULT get_parentNode(IXmlNode** parent) override { return NodeOps::Parent(m_tree, m_node, parent); }
    HRESULT get_firstChild(IXmlNode** child) override
    {
        return NodeOps::Related(m_tree, m_node.attribute() ? pugi::xml_node() : m_node.node().first_child(), child);
    }
    HRESULT get_nextSibling(IXmlNode** sibling) override
    {
        return NodeOps::Related(m_tree, m_node.attribute() ? pugi::xml_node() : m_node.node().next_sibling(), sibling);
    }
    HRESULT get_childNodes(IXmlNodeList** children) override { return NodeOps::Children(m_tree, m_node, children); }
    HRESULT selectNodes(BSTR query, IXmlNodeList** result) override { return NodeOps::Select(m_tree, m_node, query, result); }
    HRESULT selectSingleNode(BSTR query, IXmlNode** result) override
    {
        return NodeOps::SelectOne(m_tree, m_node, query, result);
    }

    HRESULT get_tagName(BSTR* name) override { return get_nodeName(name); }
    HRESULT getAttribute(BSTR name, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        // Sets the variant to VT_EMPTY without freeing what it held, so the caller must pass one
        // that owns nothing.
        VariantInit(value);
        return Guarded([&]() -> HRESULT {
            const pugi::xml_attribute a = m_node.node().attribute(Utf8FromBstr(name).c_str());
            // A missing attribute is VT_NULL with S_FALSE, which keeps it apart from one that is
            // present but empty: that one is VT_BSTR with S_OK.
            if (!a) {
                value->vt = VT_NULL;
                return S_FALSE;
            }
            // The string is made before the variant is touched, so a failed allocation leaves
            // VT_EMPTY and never a VT_BSTR without a string.
            BSTR text = nullptr;
            const HRESULT hr = HandOut(a.value(), &text);
            if (FAILED(hr))
                return hr;
            value->vt = VT_BSTR;
            value->bstrVal = text;
            return S_OK;
        });
    }

private:
    Tree m_tree;
    pugi::xpath_node m_node;
};

// Nothing is cached: asking twice for the same node gives two objects, so comparing interface
// pointers does not tell whether two nodes are the same.
HRESULT MakeNode(const Tree& tree, const pugi::xpath_node& n, REFIID iid, void** out)
{
    return ComObject<XmlNode>::CreateInstance(iid, out, tree, n);
}

// A copy of the error state at the time get_parseError was called; a later load does not change
// it.
class XmlParseError : public IXmlParseError, public ComObjectBase
{
public:
    XmlParseError(LONG code, std::string reason, LONG position)
        : ComObjectBase(&ServicesModule()), m_code(code), m_reason(std::move(reason)), m_position(position)
    {
    }

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        return ComQueryInterfaceTable(iid, out, {{&IID_IXmlParseError, static_cast<IXmlParseError*>(this)}});
    }
    HRESULT get_errorCode(LONG* code) override
    {
        if (!code)
            return E_POINTER;
        *code = m_code;
        return S_OK;
    }
    HRESULT get_reason(BSTR* reason) override { return Guarded([&] { return HandOut(m_reason, reason); }); }
    HRESULT get_filepos(LONG* position) override
    {
        if (!position)
            return E_POINTER;
        *position = m_position;
        return S_OK;
    }

private:
    LONG m_code;
    std::string m_reason;
    LONG m_position;
};

// The variant must hold a VT_BSTR, which load and save check first. Replacing single bytes is
// sound in UTF-8, because no byte of a multi-byte character equals a backslash: in\a.xml becomes
// in/a.xml.
std::string PathFrom(const VARIANT& v)
{
    std::string path = Utf8FromBstr(v.bstrVal);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// Parsed as a fragment so that text beside the root element is kept and can
// be refused below instead of being dropped silently.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment;

// A document has exactly one root element and no text beside it. Turns
// `result` into a failure otherwise.
// Answers the reason, empty when the document is sound.
std::string CheckSingleRoot(const pugi::xml_document& tree, pugi::xml_parse_result& result)
{
    int elements = 0;
    // Fragment parsing also lets an empty input through, so the root has to be counted here.
    // Comments, processing instructions and the declaration may stand beside it and are passed
    // over.
    for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
        const bool stray = child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
        if (child.type() == pugi::node_element)
            ++elements;
        if (stray || elements > 1) {
            result.status = pugi::status_unrecognized_tag;
            // An element's offset is that of its name, one past its '<'.
            const ptrdiff_t offset = child.offset_debug() - (stray ? 0 : 1);
            // For <a/><b/> the name of the second element is at offset 5, so 4, its '<', is
            // reported; in <a/>x the text itself is at 4 and nothing is subtracted.
            result.offset = offset > 0 ? offset : 0;
            return stray ? "Text outside the root element" : "More than one root element";
        }
    }
    if (elements == 0) {
        result.status = pugi::status_no_document_element;
        result.offset = 0;
        return result.description();
    }
    return std::string();
}

// Acts both as the document and as its top node. The tree pointer is never null: it starts with an
// empty tree, and Finish always puts another in its place.
class XmlDocument : public IXmlDocument, public ComObjectBase
{
public:
    XmlDocument() : ComObjectBase(&ServicesModule()), m_tree(std::make_shared<pugi::xml_document>()) {}

    HRESULT InternalQueryInterface(REFIID iid, void** out)
    {
        IXmlDocument* self = this;
        return ComQueryInterfaceTable(iid, out, {{&IID_IXmlDocument, self}, {&IID_IXmlNode, self}});
    }

    HRESULT get_nodeName(BSTR* name) override { return Guarded([&] { return HandOut("#document", name); }); }
    HRESULT get_nodeType(XmlNodeType* type) override
    {
        if (!type)
            return E_POINTER;
        *type = NODE_DOCUMENT;
        return S_OK;
    }
    HRESULT get_text(BSTR* text) override { return Guarded([&] { return HandOut(TextOf(Root()), text); }); }
    HRESULT get_xml(BSTR* xml) override { return Guarded([&] { return HandOut(XmlOf(Root()), xml); }); }
    // A document has no parent and no siblings, so the null handle makes Related answer S_FALSE.
    HRESULT get_parentNode(IXmlNode** parent) override { return NodeOps::Related(m_tree, pugi::xml_node(), parent); }
    HRESULT get_firstChild(IXmlNode** child) override { return NodeOps::Related(m_tree, m_tree->first_child(), child); }
    HRESULT get_nextSibling(IXmlNode** sibling) override { return NodeOps::Related(m_tree, pugi::xml_node(), sibling); }
    HRESULT get_childNodes(IXmlNodeList** children) override { return NodeOps::Children(m_tree, Root(), children); }
    HRESULT selectNodes(BSTR query, IXmlNodeList** result) override { return NodeOps::Select(m_tree, Root(), query, result); }
    HRESULT selectSingleNode(BSTR query, IXmlNode** result) override
    {
        return NodeOps::SelectOne(m_tree, Root(), query, result);
    }

    HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) override
    {
        return Guarded([&]() -> HRESULT {
            const std::string text = Utf8FromBstr(xml);
            auto tree = std::make_shared<pugi::xml_document>();
            // The text was just converted to UTF-8, so the encoding is stated outright and an
            // encoding named in the XML declaration has no effect.
            pugi::xml_parse_result result = tree->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
            // CheckSingleRoot may turn `result` into a failure, so it must run before the test
            // below and before Finish.
            std::string reason = result ? CheckSingleRoot(*tree, result) : result.description();
            LONG position = -1;
            if (!result) {
                const size_t offset = static_cast<size_t>(result.offset) < text.size() ? static_cast<size_t>(result.offset) : text.size();
                // Callers count in UTF-16 units of the string they passed, pugixml in UTF-8 bytes.
                // With the error after <a>é, byte offset 5 becomes position 4. The offset is
                // capped first, as substr throws beyond the end.
                position = static_cast<LONG>(Utf16FromUtf8(std::string_view(text).substr(0, offset)).size());
            }
            return Finish(std::move(tree), result, std::move(reason), position, success);
        });
    }

    HRESULT load(VARIANT source, VARIANT_BOOL* success) override
    {
        // Written before any check, so the flag reads false on every early return as well.
        if (success)
            *success = VARIANT_FALSE;
        if (source.vt != VT_BSTR)
            return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            auto tree = std::make_shared<pugi::xml_document>();
            // Unlike loadXML, the encoding is detected from the file, and a failure reports
            // pugixml's offset as it is.
            pugi::xml_parse_result result = tree->load_file(PathFrom(source).c_str(), kParseOptions, pugi::encoding_auto);
            std::string reason = result ? CheckSingleRoot(*tree, result) : result.description();
            return Finish(std::move(tree), result, std::move(reason), result ? -1 : static_cast<LONG>(result.offset), success);
        });
    }

    HRESULT save(VARIANT destination) override
    {
        if (destination.vt != VT_BSTR)
            return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            // Written as indented UTF-8; pugixml adds an XML declaration when the tree has none of
            // its own.
            return m_tree->save_file(PathFrom(destination).c_str(), "  ", pugi::format_default, pugi::encoding_utf8) ? S_OK : E_FAIL;
        });
    }

    HRESULT get_documentElement(IXmlElement** element) override
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        // Null after a failed load or before the first one, which gives S_FALSE.
        const pugi::xml_node root = m_tree->document_element();
        if (!root)
            return S_FALSE;
        return Guarded([&] { return MakeNode(m_tree, pugi::xpath_node(root), IID_IXmlElement, reinterpret_cast<void**>(element)); });
    }

    HRESULT get_parseError(IXmlParseError** error) override
    {
        if (!error)
            return E_POINTER;
        *error = nullptr;
        return Guarded([&] {
            return ComObject<XmlParseError>::CreateInstance(IID_IXmlParseError, reinterpret_cast<void**>(error), m_errorCode,
                m_errorReason, m_errorPosition);
        });
    }

    // Both load methods finish parsing before they return, so the setting is accepted and has no
    // effect.
    HRESULT put_async(VARIANT_BOOL) override { return S_OK; }

    HRESULT setProperty(BSTR name, VARIANT value) override
    {
        return Guarded([&]() -> HRESULT {
            // XPath is the only query language pugixml evaluates, so just this pair is accepted.
            // The type test must precede the read of bstrVal, which is meaningful for VT_BSTR
            // only.
            if (Utf8FromBstr(name) == "SelectionLanguage" && value.vt == VT_BSTR && Utf8FromBstr(value.bstrVal) == "XPath")
                return S_OK;
            return E_INVALIDARG;
        });
    }

private:
    pugi::xpath_node Root() const { return pugi::xpath_node(*m_tree); }

    // The one place where a load changes the document, so tree and error state always change
    // together. If parsing throws before this point, the previous document stays.
    HRESULT Finish(Tree tree, const pugi::xml_parse_result& result, std::string reason, LONG position, VARIANT_BOOL* success)
    {
        if (result) {
            m_tree = std::move(tree);
            m_errorCode = 0;
            m_errorReason.clear();
            m_errorPosition = -1;
        } else {
            // A failed load leaves an empty document, never a partial tree.
            m_tree = std::make_shared<pugi::xml_document>();
            m_errorCode = E_FAIL;
            m_errorReason = std::move(reason);
            m_errorPosition = position;
        }
        if (success)
            *success = result ? VARIANT_TRUE : VARIANT_FALSE;
        // S_FALSE passes SUCCEEDED, so a caller has to look at the flag or compare with S_OK to
        // notice a failed parse.
        return result ? S_OK : S_FALSE;
    }

    Tree m_tree;
    LONG m_errorCode = 0;
    std::string m_errorReason;
    // -1 means no error position; a failed load stores 0 or more.
    LONG m_errorPosition = -1;
};

} // namespace

HRESULT CreateXmlDocument(IUnknown* outer, REFIID iid, void** out)
{
    return ComCreator<XmlDocument>::CreateInstance(outer, iid, out);
}
