/*
 * Walks the node tree from the root's children down, writes each node's geometry to an OBJ file
 * and then the wire colours it met to a material file beside it. Writer does the walk and shares
 * the result structure with WriteSceneObj; its running vertex count also supplies the index offset
 * of the next object. The result is marked ok only after both files were flushed without error.
 */
#include "scene-host/ObjExport.h"

#include "scene-host/SceneGeometry.h"

#include "host/INode.h"
#include "host/Interface.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Red is the low byte: 0x0000ff gives "wire_ff0000". Both usemtl and newmtl take their names from
// here, so they match.
std::string WireName(DWORD c)
{
    char text[16];
    std::snprintf(text, sizeof text, "wire_%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return text;
}

// OBJ names end at the line; blanks are allowed but other viewers split on
// them, so they become underscores.
std::string ObjName(const std::string& name)
{
    std::string out = name.empty() ? "unnamed" : name;
    for (char& c : out)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = '_';
    return out;
}

void Coord(std::ostream& out, float v)
{
    char text[32];
    // Minus zero compares equal to 0.0f, so it is written as "0" and not as "-0".
    std::snprintf(text, sizeof text, " %.6g", v == 0.0f ? 0.0f : v);
    out << text;
}

struct Writer {
    std::ofstream& obj;
    std::set<DWORD> colors;
    ObjExportResult& res;

    void Node(INode* node)
    {
        NodeGeometry g = ExtractGeometry(node);
        if (!g.verts.empty()) {
            const DWORD wire = node->GetDisplayWireColor();
            colors.insert(wire);
            obj << "o " << ObjName(node->GetName()) << "\n";
            obj << "usemtl " << WireName(wire) << "\n";
            // OBJ indices start at 1 and run on through the whole file. After a first object with
            // 8 vertices the base is 9, so local index 0 is written as 9.
            const int base = res.vertices + 1;
            for (const Point3& p : g.verts) {
                obj << "v";
                Coord(obj, p.x);
                Coord(obj, p.y);
                Coord(obj, p.z);
                obj << "\n";
            }
            for (const auto& f : g.faces)
                obj << "f " << base + f[0] << " " << base + f[1] << " " << base + f[2] << "\n";
            for (const NodeGeometry::Line& l : g.lines) {
                // A single point makes no line, but its vertex has been written and still counts,
                // which keeps later indices right.
                if (l.points.size() < 2)
                    continue;
                obj << "l";
                for (int p : l.points)
                    obj << " " << base + p;
                // The closing edge repeats the first index: a square at base 1 becomes "l 1 2 3 4
                // 1".
                if (l.closed)
                    obj << " " << base + l.points.front();
                obj << "\n";
                ++res.lines;
            }
            res.vertices += static_cast<int>(g.verts.size());
            res.faces += static_cast<int>(g.faces.size());
        }
        // Children are visited even when the node itself has no geometry.
        for (int i = 0; i < node->NumberOfChildren(); ++i)
            if (INode* child = node->GetChildNode(i))
                Node(child);
    }
};

} // namespace

ObjExportResult WriteSceneObj(const std::string& path)
{
    ObjExportResult res;
    std::filesystem::path objPath(path);
    std::filesystem::path mtlPath = objPath;
    mtlPath.replace_extension(".mtl");

    std::ofstream obj(objPath, std::ios::binary | std::ios::trunc);
    if (!obj) {
        res.error = "cannot write " + path;
        return res;
    }
    obj << "# scene-host scene export\n";
    obj << "mtllib " << mtlPath.filename().string() << "\n";
    Writer w{obj, {}, res};
    INode* root = GetCOREInterface()->GetRootNode();
    for (int i = 0; i < root->NumberOfChildren(); ++i)
        if (INode* child = root->GetChildNode(i))
            w.Node(child);
    // Buffered data is pushed out first, so a full disk shows in the stream state tested next.
    obj.flush();
    if (!obj) {
        res.error = "cannot write " + path;
        return res;
    }

    std::ofstream mtl(mtlPath, std::ios::binary | std::ios::trunc);
    if (!mtl) {
        res.error = "cannot write " + mtlPath.string();
        return res;
    }
    // The set holds each colour once, so no material is defined twice however many nodes share it.
    for (DWORD c : w.colors) {
        char kd[64];
        std::snprintf(kd, sizeof kd, "Kd %.4f %.4f %.4f\n", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                      ((c >> 16) & 0xFF) / 255.0);
        mtl << "newmtl " << WireName(c) << "\n" << kd << "Ka 0 0 0\nd 1\nillum 1\n\n";
    }
    mtl.flush();
    if (!mtl) {
        res.error = "cannot write " + mtlPath.string();
        return res;
    }
    res.ok = true;
    return res;
}
