#include "host/BezierShape.h"

#include "host/PolyShape.h"

BezierShape::BezierShape(const BezierShape& o)
    : steps(o.steps), optimize(o.optimize), polySel(o.polySel), vertSel(o.vertSel), segSel(o.segSel)
{
    splines.reserve(o.splines.size());
    for (const auto& s : o.splines)
        splines.push_back(std::make_unique<Spline3D>(*s));
}

BezierShape& BezierShape::operator=(const BezierShape& o)
{
    if (this != &o) {
        BezierShape copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Spline3D* BezierShape::GetSpline(int i) const
{
    if (i < 0 || i >= SplineCount())
        return nullptr;
    return splines[static_cast<std::size_t>(i)].get();
}

void BezierShape::NewShape()
{
    splines.clear();
    UpdateSels();
    m_boxValid = false;
}

Spline3D* BezierShape::NewSpline(int itype, int dtype, int ptype)
{
    splines.push_back(std::make_unique<Spline3D>(itype, dtype, ptype));
    m_boxValid = false;
    return splines.back().get();
}

Spline3D* BezierShape::AddSpline(Spline3D* spline)
{
    if (!spline)
        return nullptr;
    splines.emplace_back(spline);
    m_boxValid = false;
    return spline;
}

bool BezierShape::InsertSpline(Spline3D* spline, int where)
{
    if (!spline || where < 0 || where > SplineCount())
        return false;
    splines.insert(splines.begin() + where, std::unique_ptr<Spline3D>(spline));
    m_boxValid = false;
    return true;
}

bool BezierShape::DeleteSpline(int i)
{
    if (i < 0 || i >= SplineCount())
        return false;
    splines.erase(splines.begin() + i);
    m_boxValid = false;
    return true;
}

void BezierShape::Transform(const Matrix3& tm)
{
    for (auto& s : splines)
        s->Transform(&tm);
    m_boxValid = false;
}

void BezierShape::InvalidateGeomCache()
{
    for (auto& s : splines)
        s->InvalidateGeomCache();
    m_boxValid = false;
}

void BezierShape::BuildBoundingBox()
{
    m_box.Init();
    for (const auto& s : splines)
        m_box += s->GetBoundingBox();
    m_boxValid = true;
}

Box3 BezierShape::GetBoundingBox(const Matrix3* tm)
{
    if (tm) {
        Box3 b;
        for (const auto& s : splines)
            b += s->GetBoundingBox(tm);
        return b;
    }
    if (!m_boxValid)
        BuildBoundingBox();
    return m_box;
}

void BezierShape::UpdateSels()
{
    polySel.SetSize(SplineCount(), true);
    vertSel.resize(splines.size());
    segSel.resize(splines.size());
    for (std::size_t i = 0; i < splines.size(); ++i) {
        vertSel[i].SetSize(splines[i]->KnotCount(), true);
        segSel[i].SetSize(splines[i]->Segments(), true);
    }
}

bool BezierShape::Join(int a, bool aEnd, int b, bool bEnd)
{
    Spline3D* sa = GetSpline(a);
    Spline3D* sb = GetSpline(b);
    if (!sa || !sb || sa->Closed() || sb->Closed() || sa->KnotCount() == 0 || sb->KnotCount() == 0)
        return false;
    if (a == b) {
        const int n = sa->KnotCount();
        if (aEnd == bEnd || n < 3)
            return false;
        // The last knot meets the first: the first keeps its point and out
        // vector and takes the last one's in vector.
        SplineKnot first = sa->GetKnot(0);
        const SplineKnot last = sa->GetKnot(n - 1);
        first.SetInVec(last.InVec() - last.Knot() + first.Knot());
        first.SetKtype(KTYPE_BEZIER_CORNER);
        // The old last segment becomes the closing one, keeping its type.
        sa->DeleteKnot(n - 1);
        sa->SetKnot(0, first);
        sa->SetClosed();
        m_boxValid = false;
        return true;
    }
    if (!aEnd)
        sa->Reverse();
    if (bEnd)
        sb->Reverse();
    const int na = sa->KnotCount();
    SplineKnot joint = sa->GetKnot(na - 1);
    const SplineKnot head = sb->GetKnot(0);
    joint.SetOutVec(head.OutVec() - head.Knot() + joint.Knot());
    joint.SetLtype(head.Ltype());
    joint.SetMatID(head.GetMatID());
    joint.SetKtype(KTYPE_BEZIER_CORNER);
    sa->SetKnot(na - 1, joint);
    for (int k = 1; k < sb->KnotCount(); ++k)
        sa->AddKnot(sb->GetKnot(k));
    sb->NewSpline();
    m_boxValid = false;
    return true;
}

void BezierShape::MakePolyShape(PolyShape& shape, int stepCount, bool opt) const
{
    const int use = stepCount < 0 ? steps : stepCount;
    for (const auto& s : splines) {
        PolyLine& line = shape.NewLine();
        s->MakePolyLine(line, use, opt || (stepCount < 0 && optimize));
    }
    shape.UpdateSels();
    shape.InvalidateGeomCache();
}

void BezierShape::Render(GraphicsWindow* gw) const
{
    PolyShape lines;
    MakePolyShape(lines);
    lines.Render(gw);
}

bool BezierShape::Select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit) const
{
    PolyShape lines;
    MakePolyShape(lines);
    return lines.Select(gw, hr, abortOnHit);
}

void BezierShape::OrganizeCurves(TimeValue t, ShapeHierarchy* hier) const
{
    PolyShape lines;
    MakePolyShape(lines);
    lines.OrganizeCurves(t, hier);
}
