#include "scene-host/SceneReport.h"

#include "scene-host/SceneGeometry.h"

#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/Mtl.h"
#include "host/Object.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

struct UnitEntry {
    int type;
    const char* name;
};
constexpr UnitEntry kUnits[] = {
    {UNITS_INCHES, "inches"},           {UNITS_FEET, "feet"},     {UNITS_MILES, "miles"},
    {UNITS_MILLIMETERS, "millimeters"}, {UNITS_CENTIMETERS, "centimeters"},
    {UNITS_METERS, "meters"},           {UNITS_KILOMETERS, "kilometers"},
};

std::string ClassIdText(const Class_ID& id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%08x:0x%08x", static_cast<unsigned>(id.PartA()),
                  static_cast<unsigned>(id.PartB()));
    return text;
}

std::string Number(double v)
{
    if (!std::isfinite(v))
        return "null";
    if (v == 0.0)
        v = 0.0;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string ColorText(DWORD c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return text;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return 0;
    return n;
}

// A JSON string; bytes that are not UTF-8 (a module may hand over text in
// another code page) become U+FFFD so that the file stays valid JSON.
std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\\ufffd";
                continue;
            }
            out.append(s, i, n);
            i += n - 1;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

NodeReport ReportNode(INode* node, SceneReport& scene)
{
    NodeReport r;
    r.name = node->GetName();
    if (ILayer* layer = node->GetLayer())
        r.layer = layer->GetName().str();
    if (Object* obj = node->GetObjectRef()) {
        CStr name;
        obj->GetClassName(name);
        r.objectClass = name.str();
        r.classId = ClassIdText(obj->ClassID());
        r.superClassId = static_cast<unsigned>(obj->SuperClassID());
    }
    if (Mtl* mtl = node->GetMtl())
        r.material = mtl->GetName().str();
    r.transform = node->GetNodeTM(0);
    r.wireColor = node->GetDisplayWireColor();
    NodeGeometry g = ExtractGeometry(node);
    r.vertices = static_cast<int>(g.verts.size());
    r.faces = static_cast<int>(g.faces.size());
    r.splines = g.splines;
    ++scene.nodeCount;
    scene.vertices += r.vertices;
    scene.faces += r.faces;
    scene.splines += r.splines;
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        if (INode* child = node->GetChildNode(i))
            r.children.push_back(ReportNode(child, scene));
    return r;
}

void TextNode(const NodeReport& n, int depth, std::ostream& out)
{
    out << std::string(static_cast<size_t>(depth) * 2 + 2, ' ') << n.name;
    if (!n.objectClass.empty())
        out << "  (" << n.objectClass << ")";
    out << "  layer " << n.layer;
    if (n.vertices || n.faces)
        out << ", " << n.vertices << " vertices, " << n.faces << " faces";
    if (n.splines)
        out << ", " << n.splines << (n.splines == 1 ? " spline" : " splines");
    if (!n.material.empty())
        out << ", material \"" << n.material << "\"";
    const Point3 p = n.transform.GetTrans();
    out << ", at (" << Number(p.x) << ", " << Number(p.y) << ", " << Number(p.z) << ")";
    out << ", wire " << ColorText(n.wireColor) << "\n";
    for (const NodeReport& c : n.children)
        TextNode(c, depth + 1, out);
}

void JsonNode(const NodeReport& n, const std::string& indent, std::ostream& out)
{
    const std::string in = indent + "  ";
    out << indent << "{\n";
    out << in << "\"name\": " << JsonString(n.name) << ",\n";
    out << in << "\"layer\": " << JsonString(n.layer) << ",\n";
    if (n.objectClass.empty()) {
        out << in << "\"object\": null,\n";
    } else {
        out << in << "\"object\": {\"class\": " << JsonString(n.objectClass)
            << ", \"classId\": " << JsonString(n.classId) << ", \"superClassId\": " << n.superClassId << "},\n";
    }
    out << in << "\"vertices\": " << n.vertices << ",\n";
    out << in << "\"faces\": " << n.faces << ",\n";
    out << in << "\"splines\": " << n.splines << ",\n";
    out << in << "\"material\": " << (n.material.empty() ? "null" : JsonString(n.material)) << ",\n";
    out << in << "\"wireColor\": " << JsonString(ColorText(n.wireColor)) << ",\n";
    out << in << "\"transform\": [";
    for (int row = 0; row < 4; ++row) {
        const Point3 r = n.transform.GetRow(row);
        out << (row ? ", " : "") << "[" << Number(r.x) << ", " << Number(r.y) << ", " << Number(r.z) << "]";
    }
    out << "],\n";
    out << in << "\"children\": [";
    if (n.children.empty()) {
        out << "]\n";
    } else {
        out << "\n";
        for (size_t i = 0; i < n.children.size(); ++i) {
            JsonNode(n.children[i], in + "  ", out);
            out << (i + 1 < n.children.size() ? ",\n" : "\n");
        }
        out << in << "]\n";
    }
    out << indent << "}";
}

} // namespace

const char* UnitName(int type)
{
    for (const UnitEntry& u : kUnits)
        if (u.type == type)
            return u.name;
    return nullptr;
}

int UnitType(const std::string& name)
{
    for (const UnitEntry& u : kUnits)
        if (strcasecmp(u.name, name.c_str()) == 0)
            return u.type;
    return -1;
}

SceneReport BuildSceneReport()
{
    Interface* ip = GetCOREInterface();
    SceneReport scene;
    int type = UNITS_INCHES;
    ip->GetMasterUnitInfo(&type, &scene.unitScale);
    const char* unit = UnitName(type);
    scene.unitName = unit ? unit : std::to_string(type);

    INode* root = ip->GetRootNode();
    for (int i = 0; i < root->NumberOfChildren(); ++i)
        if (INode* child = root->GetChildNode(i))
            scene.nodes.push_back(ReportNode(child, scene));

    if (ILayerManager* layers = ip->GetLayerManager()) {
        for (int i = 0; i < layers->GetLayerCount(); ++i) {
            ILayer* layer = layers->GetLayer(i);
            if (!layer)
                continue;
            LayerReport l;
            l.name = layer->GetName().str();
            l.color = layer->GetWireColor();
            l.hidden = layer->IsHidden();
            l.frozen = layer->IsFrozen();
            l.nodes = layer->Nodes().Count();
            scene.layers.push_back(l);
        }
    }

    MtlBaseLib& mtls = ip->GetSceneMtls();
    for (int i = 0; i < mtls.Count(); ++i) {
        auto* mtl = dynamic_cast<Mtl*>(mtls[i]);
        if (!mtl)
            continue;
        MaterialReport m;
        m.name = mtl->GetName().str();
        CStr cls;
        mtl->GetClassName(cls);
        m.className = cls.str();
        for (int s = 0; s < mtl->NumSubMtls(); ++s) {
            Mtl* sub = mtl->GetSubMtl(s);
            m.subMaterials.push_back(sub ? sub->GetName().str() : std::string());
        }
        scene.materials.push_back(m);
    }
    return scene;
}

void WriteSceneText(const SceneReport& scene, std::ostream& out)
{
    out << "Scene: " << scene.nodeCount << " nodes, " << scene.vertices << " vertices, " << scene.faces
        << " faces, " << scene.splines << " splines; system unit " << Number(scene.unitScale) << " "
        << scene.unitName << "\n";
    for (const NodeReport& n : scene.nodes)
        TextNode(n, 0, out);
    out << "Layers:";
    for (const LayerReport& l : scene.layers) {
        out << " " << l.name << " (" << l.nodes << (l.hidden ? ", hidden" : "") << (l.frozen ? ", frozen" : "")
            << ")";
    }
    out << "\n";
    out << "Materials:";
    if (scene.materials.empty())
        out << " none";
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        const MaterialReport& m = scene.materials[i];
        out << (i ? ", " : " ") << "\"" << m.name << "\" (" << m.className;
        if (!m.subMaterials.empty())
            out << ", " << m.subMaterials.size() << " sub-materials";
        out << ")";
    }
    out << "\n";
}

void WriteSceneJson(const SceneReport& scene, std::ostream& out)
{
    out << "{\n";
    out << "  \"units\": {\"unit\": " << JsonString(scene.unitName) << ", \"scale\": " << Number(scene.unitScale)
        << "},\n";
    out << "  \"totals\": {\"nodes\": " << scene.nodeCount << ", \"vertices\": " << scene.vertices
        << ", \"faces\": " << scene.faces << ", \"splines\": " << scene.splines << "},\n";
    out << "  \"nodes\": [";
    if (scene.nodes.empty())
        out << "],\n";
    else {
        out << "\n";
        for (size_t i = 0; i < scene.nodes.size(); ++i) {
            JsonNode(scene.nodes[i], "    ", out);
            out << (i + 1 < scene.nodes.size() ? ",\n" : "\n");
        }
        out << "  ],\n";
    }
    out << "  \"layers\": [";
    for (size_t i = 0; i < scene.layers.size(); ++i) {
        const LayerReport& l = scene.layers[i];
        out << (i ? ",\n    " : "\n    ") << "{\"name\": " << JsonString(l.name) << ", \"color\": "
            << JsonString(ColorText(l.color)) << ", \"hidden\": " << (l.hidden ? "true" : "false")
            << ", \"frozen\": " << (l.frozen ? "true" : "false") << ", \"nodes\": " << l.nodes << "}";
    }
    out << (scene.layers.empty() ? "],\n" : "\n  ],\n");
    out << "  \"materials\": [";
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        const MaterialReport& m = scene.materials[i];
        out << (i ? ",\n    " : "\n    ") << "{\"name\": " << JsonString(m.name) << ", \"class\": "
            << JsonString(m.className) << ", \"subMaterials\": [";
        for (size_t s = 0; s < m.subMaterials.size(); ++s)
            out << (s ? ", " : "") << JsonString(m.subMaterials[s]);
        out << "]}";
    }
    out << (scene.materials.empty() ? "]\n" : "\n  ]\n");
    out << "}\n";
}
