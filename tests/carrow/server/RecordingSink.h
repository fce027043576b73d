/*
 * Serves as the far end of a drawing path, so that a test can compare one ordered log with the
 * calls it expects. Draw overrides append a line and return drawAnswer, which starts as false;
 * property setters append a line and return true regardless. DrawShell and Draw also keep their
 * raw arguments in fields, because their log lines carry only counts or flags. The two getters
 * return fixed numbers and leave no trace in the log. Nothing is ever reset, so a sink used for
 * two runs holds the lines of both.
 */
#pragma once
// A geometry sink that writes down every call it gets, one text line each,
// and owns the mappers it is handed.

#include "drawing/DrawingMapper.h"
#include "drawing/DrawingTransfer.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"

#include <memory>
#include <string>
#include <vector>

// Named apart from the document tests' own fakes in the same executable.
namespace remote_fakes {

class RecordingSink : public DrawingTransfer {
public:
    std::vector<std::string> calls;
    // One entry for each SubEntitySetMapper call, null ones included, so the index here matches
    // the order of the "mapper" lines in calls.
    std::vector<std::unique_ptr<DrawingMapper>> mappers;
    // The DrawShell call (counting from 1) that answers true; 0 none.
    int stopAtShell = 0;
    bool drawAnswer = false;
    // Number of DrawShell calls so far, compared with stopAtShell after it has been raised.
    int shells = 0;
    // The arguments of one DrawShell call as they came. The arrays are not copied, so they may be
    // read only while the caller's memory still stands.
    struct Shell {
        std::uint32_t vertexCount;
        const KvGePoint3d* points;
        std::uint32_t faceListSize;
        const std::int32_t* faceList;
        const std::uint8_t* edgeVisibility;
        const KvGeVector3d* faceNormals;
        const std::uint8_t* faceVisibility;
    };
    std::vector<Shell> shellArgs;
    // Kept to compare addresses. The sink takes no ownership, and the drawable may be gone once
    // Draw has returned.
    DrawingDrawable* drawn = nullptr;
    std::uint32_t drawnFlags = 0;

    void Add(std::string s) { calls.push_back(std::move(s)); }

    bool SetModelToWorldTransform(const KvGeMatrix3d* t) override
    {
        // Logs a single entry of the matrix, row 0 column 3, with the six decimals of
        // std::to_string: a 5 there gives "transform 5.000000". A null matrix gets its own text,
        // so the two cases can be told apart.
        Add(t ? "transform " + std::to_string(t->entry[0][3]) : std::string("transform null"));
        return true;
    }
    bool DrawCircle(const KvGePoint3d& c, double r, const KvGeVector3d&) override
    {
        Add("circle " + std::to_string(c.x) + " " + std::to_string(r));
        return drawAnswer;
    }
    bool DrawCircle3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&) override
    {
        Add("circle3p");
        return drawAnswer;
    }
    bool DrawCircularArc(const KvGePoint3d&, double, const KvGeVector3d&, const KvGeVector3d&, double,
                         std::uint8_t arcType) override
    {
        // The std::uint8_t is promoted to int here, so the log shows a number and not a character:
        // type 2 gives "arc 2".
        Add("arc " + std::to_string(arcType));
        return drawAnswer;
    }
    bool DrawCircularArc3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&, std::uint8_t) override
    {
        Add("arc3p");
        return drawAnswer;
    }
    bool DrawPolyline(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d&) override
    {
        // Logs the count and the x of the last point, which shows that the whole array arrived.
        // This needs n of at least 1 and a valid p. Points (0,0,0) and (4,0,0) give "polyline 2
        // 4.000000".
        Add("polyline " + std::to_string(n) + " " + std::to_string(p[n - 1].x));
        return drawAnswer;
    }
    bool DrawPolygon(std::uint32_t n, const KvGePoint3d*) override
    {
        Add("polygon " + std::to_string(n));
        return drawAnswer;
    }
    bool DrawMesh(std::uint32_t r, std::uint32_t c, const KvGePoint3d*, const std::uint8_t*, const KvGeVector3d*,
                  const std::uint8_t*) override
    {
        Add("mesh " + std::to_string(r) + "x" + std::to_string(c));
        return drawAnswer;
    }
    bool DrawShell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                   const std::int32_t* faceList, const std::uint8_t* edgeVisibility, const KvGeVector3d* faceNormals,
                   const std::uint8_t* faceVisibility) override
    {
        // Raised before the comparison below, so the first call is number 1 and a stopAtShell of 0
        // never matches. With stopAtShell 2 and drawAnswer false, the calls answer false, true,
        // false.
        ++shells;
        shellArgs.push_back({vertexCount, points, faceListSize, faceList, edgeVisibility, faceNormals, faceVisibility});
        Add("shell " + std::to_string(vertexCount) + " " + std::to_string(faceListSize));
        return shells == stopAtShell || drawAnswer;
    }
    bool DrawPline(std::uint32_t n, const KvGePoint3d*, const KvGeVector3d&, std::uint8_t, double, std::uint32_t,
                   std::uint32_t) override
    {
        Add("pline " + std::to_string(n));
        return drawAnswer;
    }
    bool DrawPline2d(std::uint32_t n, const KvGePoint3d*, const double*, const double*, const double*,
                     const std::uint8_t*, const KvGeVector3d&, double, double, std::uint8_t, std::uint8_t) override
    {
        Add("pline2d " + std::to_string(n));
        return drawAnswer;
    }
    bool Draw(DrawingDrawable* d, std::uint32_t flags) override
    {
        drawn = d;
        drawnFlags = flags;
        Add("draw " + std::to_string(flags));
        return drawAnswer;
    }
    std::uint16_t GetColorIndex() override { return 42; }
    double GetDeviation() override { return 0.25; }
    bool SubEntitySetColor(std::uint16_t c) override
    {
        Add("color " + std::to_string(c));
        return true;
    }
    bool SubEntitySetLayer(DrawingObjectId id) override
    {
        Add("layer " + std::to_string(id));
        return true;
    }
    bool SubEntitySetThickness(double t) override
    {
        Add("thickness " + std::to_string(t));
        return true;
    }
    bool SubEntitySetMaterial(DrawingObjectId id) override
    {
        Add("material " + std::to_string(id));
        return true;
    }
    bool SubEntitySetMapper(DrawingMapper* m) override
    {
        Add(m ? "mapper " + std::to_string(m->projection()) : std::string("mapper null"));
        // Ownership passes to the sink here, so the caller must hand over a mapper made with new
        // and must not delete it.
        mappers.emplace_back(m);
        return true;
    }
    bool SubEntitySetStyleName(const char16_t* name, bool o) override
    {
        // The length of the name is logged, not its text, followed by the flag: u"Dash" with true
        // gives "style 4 1". Building the string needs a non-null name.
        Add("style " + std::to_string(std::u16string(name).size()) + (o ? " 1" : " 0"));
        return true;
    }
    bool SubEntitySetComponentName(const char16_t* name, bool o) override
    {
        Add("component " + std::to_string(std::u16string(name).size()) + (o ? " 1" : " 0"));
        return true;
    }
    bool SubEntitySetComponentSubtype(std::int32_t s) override
    {
        Add("subtype " + std::to_string(s));
        return true;
    }
};

} // namespace remote_fakes
