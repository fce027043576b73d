// Writes the scene as a Wavefront OBJ file that any viewer opens: one object
// per node with geometry, meshes as triangles and shapes as lines, in world
// space, and a material file beside it (same name, .mtl) with one material
// per wire colour. Vertex and face counts equal those of the scene report.
#pragma once

#include <string>

struct ObjExportResult {
    bool ok = false;
    std::string error;
    int vertices = 0;
    int faces = 0;
    int lines = 0;
};

ObjExportResult WriteSceneObj(const std::string& path);
