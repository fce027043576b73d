// Host stand-in: mesh adjacency. AdjEdgeList lists every undirected edge once
// with the faces on either side (f[1] is UNDEFINED for an open edge; on an
// edge shared by more than two faces the later faces are not recorded);
// AdjFaceList gives each face its neighbour across each of its three edges.
// Both are snapshots: build them again after the mesh changes.
#pragma once

#include "host/Mesh.h"
#include "host/Tab.h"
#include "win/WinTypes.h"

#include <vector>

class MEdge {
public:
    DWORD f[2] = {UNDEFINED, UNDEFINED};
    DWORD v[2] = {UNDEFINED, UNDEFINED};

    // The side (0..2) of face f[side] that this edge is, or -1.
    int EdgeIndex(const Face* faces, int side) const;
};

class AdjEdgeList {
public:
    explicit AdjEdgeList(const Mesh& mesh);

    Tab<MEdge> edges;
    // The edges at each vertex, by index into edges.
    std::vector<std::vector<DWORD>> list;
    int nverts = 0;

    // Index of the edge between a and b, or -1.
    int FindEdge(DWORD a, DWORD b) const;
};

class AdjFace {
public:
    DWORD f[3] = {UNDEFINED, UNDEFINED, UNDEFINED};
};

class AdjFaceList {
public:
    AdjFaceList(const Mesh& mesh, const AdjEdgeList& edges);

    Tab<AdjFace> list;
    AdjFace& operator[](int i) { return list[i]; }
};
