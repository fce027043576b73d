// Services stand-in: the XML document that the material translation creates
// by its program id "Msxml2.DOMDocument" (CLSIDFromProgID, then
// CoCreateInstance for IID_IXmlDocument). The classes are registered by
// StartServices (services/Services.h).
//
// Loading is synchronous; a document that failed to load is empty and its
// parse error tells why. Node objects keep the tree they came from alive, so
// a node stays valid after its document is loaded again or released.
// Queries take XPath 1.0 expressions, evaluated relative to the node they are
// asked of; an expression that does not compile answers E_INVALIDARG.
// "Not found" is S_FALSE with a null result, never a failure. Strings handed
// out are the caller's to free.
#pragma once

#include "com/Dispatch.h"

inline constexpr CLSID CLSID_XmlDocument = {0x1F788842, 0xC4E1, 0x45E3, {0x9D, 0x69, 0x4A, 0xA8, 0x82, 0xC8, 0xE5, 0x19}};
inline constexpr IID IID_IXmlNode = {0x22962D1D, 0x0CFB, 0x4E9E, {0xA7, 0x55, 0xA7, 0xC9, 0xE4, 0x5D, 0xA9, 0x55}};
inline constexpr IID IID_IXmlElement = {0x03FF298B, 0x9173, 0x4186, {0xAE, 0x16, 0x42, 0x8F, 0xC2, 0xFF, 0x9C, 0x25}};
inline constexpr IID IID_IXmlNodeList = {0x7789EFF5, 0x3515, 0x489F, {0xA9, 0xAC, 0xE6, 0x04, 0x8C, 0x07, 0x40, 0xB5}};
inline constexpr IID IID_IXmlDocument = {0xFE896ABB, 0xC021, 0x4FC9, {0xA4, 0x83, 0x81, 0x51, 0x05, 0x0F, 0xF5, 0x99}};
inline constexpr IID IID_IXmlParseError = {0x5B37F9BF, 0x8A75, 0x41F9, {0x9E, 0x00, 0x93, 0xEF, 0xC1, 0xBB, 0x13, 0xFC}};

inline constexpr const char* kXmlDocumentProgId = "Msxml2.DOMDocument";

enum XmlNodeType : LONG {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
};

struct IXmlNodeList;

struct IXmlNode : IUnknown
{
    // Element and attribute names as written; "#text", "#cdata-section",
    // "#comment", "#document" for the other kinds.
    virtual HRESULT get_nodeName(BSTR* name) = 0;
    virtual HRESULT get_nodeType(XmlNodeType* type) = 0;
    // The text of the node and everything below it, in document order, with
    // leading and trailing white space removed; an attribute's value as is.
    virtual HRESULT get_text(BSTR* text) = 0;
    // The node and its contents as XML text.
    virtual HRESULT get_xml(BSTR* xml) = 0;
    virtual HRESULT get_parentNode(IXmlNode** parent) = 0;
    virtual HRESULT get_firstChild(IXmlNode** child) = 0;
    virtual HRESULT get_nextSibling(IXmlNode** sibling) = 0;
    virtual HRESULT get_childNodes(IXmlNodeList** children) = 0;
    virtual HRESULT selectNodes(BSTR query, IXmlNodeList** result) = 0;
    virtual HRESULT selectSingleNode(BSTR query, IXmlNode** result) = 0;

protected:
    ~IXmlNode() = default;
};

struct IXmlElement : IXmlNode
{
    virtual HRESULT get_tagName(BSTR* name) = 0;
    // S_OK with a VT_BSTR value, or S_FALSE with VT_NULL when the element has
    // no such attribute.
    virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;

protected:
    ~IXmlElement() = default;
};

struct IXmlNodeList : IUnknown
{
    virtual HRESULT get_length(LONG* length) = 0;
    // S_FALSE and null outside 0..length-1.
    virtual HRESULT get_item(LONG index, IXmlNode** node) = 0;
    // Walks the list; S_FALSE and null after the last node.
    virtual HRESULT nextNode(IXmlNode** node) = 0;
    virtual HRESULT reset() = 0;

protected:
    ~IXmlNodeList() = default;
};

struct IXmlParseError : IUnknown
{
    // 0 after a successful load.
    virtual HRESULT get_errorCode(LONG* code) = 0;
    virtual HRESULT get_reason(BSTR* reason) = 0;
    // Character offset of the error in the source text, -1 when none.
    virtual HRESULT get_filepos(LONG* position) = 0;

protected:
    ~IXmlParseError() = default;
};

struct IXmlDocument : IXmlNode
{
    // S_OK and VARIANT_TRUE when the text is well-formed XML; S_FALSE and
    // VARIANT_FALSE otherwise, leaving the document empty.
    virtual HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) = 0;
    // Loads a file; `source` is a VT_BSTR path ('\' or '/' separated).
    virtual HRESULT load(VARIANT source, VARIANT_BOOL* success) = 0;
    // Writes the document to the VT_BSTR path `destination` in UTF-8.
    virtual HRESULT save(VARIANT destination) = 0;
    // S_FALSE and null for an empty document.
    virtual HRESULT get_documentElement(IXmlElement** element) = 0;
    virtual HRESULT get_parseError(IXmlParseError** error) = 0;
    // Loading is always synchronous; both values are accepted.
    virtual HRESULT put_async(VARIANT_BOOL async) = 0;
    // "SelectionLanguage" accepts "XPath"; every other property or value
    // answers E_INVALIDARG.
    virtual HRESULT setProperty(BSTR name, VARIANT value) = 0;

protected:
    ~IXmlDocument() = default;
};

// The class's instance creator, for the services' object map.
HRESULT CreateXmlDocument(IUnknown* outer, REFIID iid, void** out);
