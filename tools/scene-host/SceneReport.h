// What the scene holds, as the host program prints it: the node hierarchy
// with names, layers, world transforms, wire colours, object classes,
// vertex, face and spline counts and materials, then the layers and the
// materials of the scene. Counts are those of the geometry the OBJ export
// writes (SceneGeometry), so the two always agree.
#pragma once

#include "host/Matrix3.h"
#include "win/WinTypes.h"

#include <ostream>
#include <string>
#include <vector>

struct NodeReport {
    std::string name;
    std::string layer;
    std::string objectClass;  // empty for a node without an object
    std::string classId;      // "0x00003001:0x00000000"
    unsigned superClassId = 0;
    std::string material;     // empty without one
    Matrix3 transform{true};
    DWORD wireColor = 0;
    int vertices = 0;
    int faces = 0;
    int splines = 0;
    std::vector<NodeReport> children;
};

struct LayerReport {
    std::string name;
    DWORD color = 0;
    bool hidden = false;
    bool frozen = false;
    int nodes = 0;
};

struct MaterialReport {
    std::string name;
    std::string className;
    std::vector<std::string> subMaterials;
};

struct SceneReport {
    std::string unitName;
    float unitScale = 1.0f;
    std::vector<NodeReport> nodes;
    std::vector<LayerReport> layers;
    std::vector<MaterialReport> materials;
    int nodeCount = 0;
    int vertices = 0;
    int faces = 0;
    int splines = 0;
};

SceneReport BuildSceneReport();
void WriteSceneText(const SceneReport& scene, std::ostream& out);
void WriteSceneJson(const SceneReport& scene, std::ostream& out);

// "inches", "meters", ...; null for an unknown type.
const char* UnitName(int type);
// The unit type of a name, or -1.
int UnitType(const std::string& name);
