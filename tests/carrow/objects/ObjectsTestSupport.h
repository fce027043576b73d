// Shared pieces of the linked-object tests: small captured geometry and a
// scratch plug-in configuration folder for the standard ini file.
#pragma once

#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/SplineShape.h"
#include "host/TriObject.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A mesh of `quads` unit squares side by side along x from x0 (two faces and
// four vertices each, nothing shared).
inline TriObject* MakeMesh(int quads, float x0 = 0.0f, float z = 0.0f)
{
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(quads * 4);
    m.setNumFaces(quads * 2);
    for (int q = 0; q < quads; ++q) {
        const float x = x0 + static_cast<float>(q) * 2.0f;
        m.setVert(q * 4 + 0, x, 0.0f, z);
        m.setVert(q * 4 + 1, x + 1.0f, 0.0f, z);
        m.setVert(q * 4 + 2, x + 1.0f, 1.0f, z);
        m.setVert(q * 4 + 3, x, 1.0f, z);
        const DWORD b = static_cast<DWORD>(q * 4);
        m.faces[static_cast<std::size_t>(q * 2)].setVerts(b, b + 1, b + 2);
        m.faces[static_cast<std::size_t>(q * 2 + 1)].setVerts(b, b + 2, b + 3);
    }
    m.InvalidateTopologyCache();
    return tri;
}

// One open spline through the points.
inline SplineShape* MakeSplines(std::initializer_list<Point3> pts)
{
    auto* shape = new SplineShape();
    Spline3D* s = shape->GetShape().NewSpline();
    for (const Point3& p : pts)
        s->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, p, p, p));
    shape->GetShape().UpdateSels();
    return shape;
}

// One open line through the points.
inline LinearShape* MakeLines(std::initializer_list<Point3> pts)
{
    auto* shape = new LinearShape();
    PolyLine& l = shape->GetShape().NewLine();
    for (const Point3& p : pts)
        l.Append(PolyPt(p));
    shape->GetShape().UpdateSels();
    return shape;
}

// Points the host's plug-in configuration folder at a fresh scratch folder
// for the life of the object.
class ScratchPlugCfg {
public:
    ScratchPlugCfg()
    {
        const char* root = std::getenv("CARROW_TEST_TMP");
        std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "objects";
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = base / ("objects-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        m_old = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
        EXPECT_TRUE(GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_path.string().c_str()));
    }
    ~ScratchPlugCfg()
    {
        GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_old);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchPlugCfg(const ScratchPlugCfg&) = delete;
    ScratchPlugCfg& operator=(const ScratchPlugCfg&) = delete;
    std::string IniPath() const { return (m_path / "Carrow.ini").string(); }

private:
    std::filesystem::path m_path;
    std::string m_old;
};

// Holds one target by a real reference, as an object-table record holds its
// object, so the target outlives the nodes that show it.
class Keeper : public ReferenceMaker {
public:
    explicit Keeper(ReferenceTarget* target) { ReplaceReference(0, target); }
    ~Keeper() override { DeleteAllRefsFromMe(); }
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? m_target : nullptr; }

protected:
    void SetReference(int i, RefTargetHandle rtarg) override
    {
        if (i == 0)
            m_target = rtarg;
    }

private:
    ReferenceTarget* m_target = nullptr;
};
