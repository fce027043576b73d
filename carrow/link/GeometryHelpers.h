#pragma once
// Conversions and appends over host geometry that the translators, filters,
// object tables and linked objects share. No undo is recorded by any of them.

class BezierShape;
class KvGeMatrix3d;
class Matrix3;
class Mesh;
class PolyShape;
class ShapeObject;

// Row r of out is column r of the drawing matrix's upper three rows (the
// drawing library's column-vector form turned into the host's row form; the
// translation column becomes row 3), narrowed to float.
void GeMatrixToMatrix3(const KvGeMatrix3d& m, Matrix3& out);

// target becomes the combination of target and source (no transforms).
void AppendMesh(Mesh& target, Mesh& source);
// Copies of source's lines or splines after target's own (a target without
// any becomes a copy of source); selections follow when asked.
void AppendPolyShape(PolyShape& target, PolyShape& source, bool updateSelections);
void AppendBezierShape(BezierShape& target, BezierShape& source, bool updateSelections);

// Copies the rendering parameters of one shape object to another, writing
// only values that differ; nothing happens unless both are shapes.
void CopyShapeRenderSettings(ShapeObject* target, ShapeObject* source);
