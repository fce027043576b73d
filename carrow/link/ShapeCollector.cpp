/*
 * Gathers copies of lines or splines in one host shape object and hands that object over at the
 * end. Each add makes sure an object exists, asks the base class for room, appends, and then
 * refreshes the cached array address and count. Those cached values let Resync notice that the
 * shape was changed from outside between two calls. The base class holds the growth and release
 * logic, while the derived classes supply the steps that depend on the shape type.
 */
#include "link/ShapeCollector.h"

#include "host/BezierShape.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/LinearShape.h"
#include "host/PolyShape.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/SuperClassIds.h"

#include <limits>
#include <memory>
#include <new>

namespace {

template <typename T>
T* MakeShapeObject(const Class_ID& cid)
{
    // The instance comes back untyped. An object of another type than T is deleted here, so the
    // caller gets either a usable T or null.
    void* made = GetClassDirectory().CreateInstance(SHAPE_CLASS_ID, cid);
    if (made == nullptr)
        return nullptr;
    auto* anim = static_cast<Animatable*>(made);
    T* object = dynamic_cast<T*>(anim);
    if (object == nullptr)
        anim->DeleteThis();
    return object;
}

}  // namespace

ShapeCollector::~ShapeCollector()
{
    // The derived destructors delete the object while their shape type is
    // still known; nothing is left here.
}

// This is the one place that sets m_owns, so an object passed to a constructor is never deleted by
// the collector. The m_released test keeps an add after Release from quietly starting a second
// object.
bool ShapeCollector::EnsureObject()
{
    if (m_object != nullptr)
        return true;
    if (m_released)
        return false;
    m_object = NewObject();
    if (m_object == nullptr)
        return false;
    m_owns = true;
    BindShape();
    return true;
}

// Needs an object already bound, since Reserve uses the shape without a null test; the adds call
// EnsureObject first. With 3 items and capacity 8, adding 2 needs 5 and changes nothing, while
// adding 6 needs 9 and reserves 18. On failure the recorded capacity stays as it was.
bool ShapeCollector::Grow(int n)
{
    if (n <= 0)
        return false;
    Resync();
    // Keeps the doubling below within int: once this passes, count plus n is at most half the
    // maximum. Subtracting n, which is positive here, cannot overflow, whereas adding it to the
    // count could.
    if (m_count > std::numeric_limits<int>::max() / 2 - n)
        return false;
    const int needed = m_count + n;
    if (needed <= m_capacity)
        return true;
    if (!Reserve(2 * needed))
        return false;
    m_capacity = 2 * needed;
    return true;
}

Object* ShapeCollector::ReleaseObject(bool updateSelections)
{
    if (m_object == nullptr)
        return nullptr;
    // The count may be stale if the shape was edited through its object, and both the emptiness
    // test and the trimming depend on it.
    Resync();
    if (m_count < 1)
        return nullptr;
    Trim();
    m_capacity = m_count;
    if (updateSelections)
        UpdateSelections();
    Object* object = m_object;
    // All pointers into the object are dropped together, so the destructor finds nothing to
    // delete. The count and capacity keep their last values and can still be read after the
    // release.
    m_object = nullptr;
    m_shape = nullptr;
    m_array = nullptr;
    m_owns = false;
    m_released = true;
    return object;
}

namespace {

// Called from the derived destructors. An object that is not owned is left untouched, pointer
// included.
void DeleteOwned(Object*& object, bool owns)
{
    if (object == nullptr || !owns)
        return;
    theHold.Suspend();
    object->DeleteMe();
    theHold.Resume();
    object = nullptr;
}

}  // namespace

// Lines.

LinearShapeCollector::LinearShapeCollector() = default;

// A null shape leaves the collector empty, so the first add creates an object as with the default
// constructor.
LinearShapeCollector::LinearShapeCollector(LinearShape* existing)
{
    if (existing == nullptr)
        return;
    m_object = existing;
    BindShape();
}

LinearShapeCollector::~LinearShapeCollector()
{
    DeleteOwned(m_object, m_owns);
}

Object* LinearShapeCollector::NewObject()
{
    return MakeShapeObject<LinearShape>(LINEARSHAPE_CLASS_ID);
}

// Reads the starting count and capacity from the shape, so lines already in an existing object
// count as collected.
void LinearShapeCollector::BindShape()
{
    PolyShape& shape = static_cast<LinearShape*>(m_object)->GetShape();
    m_shape = &shape;
    m_array = shape.lines.data();
    m_count = shape.numLines();
    m_capacity = shape.Capacity();
}

void LinearShapeCollector::Resync()
{
    PolyShape* shape = Shape();
    if (shape == nullptr)
        return;
    // A different address or count means the shape changed outside the collector. The recorded
    // capacity is replaced only when it is below the shape's own capacity or below the new count;
    // a larger one is kept.
    if (m_array != shape->lines.data() || m_count != shape->numLines()) {
        m_array = shape->lines.data();
        m_count = shape->numLines();
        if (m_capacity < shape->Capacity() || m_capacity < m_count)
            m_capacity = shape->Capacity();
    }
}

bool LinearShapeCollector::Reserve(int capacity)
{
    try {
        Shape()->Reserve(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Reserving may move the lines, and a stale address would look like an outside change to the
    // next Resync.
    m_array = Shape()->lines.data();
    return true;
}

void LinearShapeCollector::Trim()
{
    Shape()->lines.shrink_to_fit();
    m_array = Shape()->lines.data();
}

void LinearShapeCollector::UpdateSelections()
{
    Shape()->UpdateSels();
}

// Copies the lines, which remain the caller's, and stops at the first null pointer; lines before
// it stay added. The cache and the selections are updated once after the loop, not for each line.
void LinearShapeCollector::Append(const PolyLine* const* lines, int n, bool updateSelections)
{
    if (!EnsureObject() || !Grow(n))
        return;
    PolyShape* shape = Shape();
    for (int i = 0; i < n && m_count < m_capacity; ++i) {
        if (lines[i] == nullptr)
            break;
        shape->lines.push_back(*lines[i]);
        ++m_count;
    }
    m_array = shape->lines.data();
    shape->InvalidateGeomCache();
    if (updateSelections)
        shape->UpdateSels();
}

void LinearShapeCollector::AddShape(PolyShape* source, bool updateSelections)
{
    if (source == nullptr || source->numLines() == 0)
        return;
    // Copies first: the source may be the collector's own shape, whose lines
    // move when it grows.
    std::vector<PolyLine> copies(source->lines.begin(), source->lines.end());
    std::vector<const PolyLine*> lines;
    // The pointers are taken once the vector of copies is complete, so no later growth of it can
    // move what they point to.
    for (const PolyLine& l : copies)
        lines.push_back(&l);
    Append(lines.data(), static_cast<int>(lines.size()), updateSelections);
}

void LinearShapeCollector::AddObject(LinearShape* source)
{
    if (source == nullptr)
        return;
    AddShape(&source->GetShape(), false);
}

void LinearShapeCollector::AddLine(PolyLine* line, bool updateSelections)
{
    if (line == nullptr)
        return;
    // The line may belong to the collector's own shape, where growing would move it before it is
    // appended.
    const PolyLine copy = *line;
    const PolyLine* one = &copy;
    Append(&one, 1, updateSelections);
}

LinearShape* LinearShapeCollector::Release(bool updateSelections)
{
    // The cast holds because m_object comes only from the LinearShape constructor or from
    // NewObject, which checks the type.
    return static_cast<LinearShape*>(ReleaseObject(updateSelections));
}

// Splines.

SplineShapeCollector::SplineShapeCollector() = default;

SplineShapeCollector::SplineShapeCollector(SplineShape* existing)
{
    if (existing == nullptr)
        return;
    m_object = existing;
    BindShape();
}

SplineShapeCollector::~SplineShapeCollector()
{
    DeleteOwned(m_object, m_owns);
}

Object* SplineShapeCollector::NewObject()
{
    return MakeShapeObject<SplineShape>(SPLINESHAPE_CLASS_ID);
}

void SplineShapeCollector::BindShape()
{
    BezierShape& shape = static_cast<SplineShape*>(m_object)->GetShape();
    m_shape = &shape;
    m_array = shape.splines.data();
    m_count = shape.SplineCount();
    m_capacity = static_cast<int>(shape.splines.capacity());
}

void SplineShapeCollector::Resync()
{
    BezierShape* shape = Shape();
    if (shape == nullptr)
        return;
    if (m_array != shape->splines.data() || m_count != shape->SplineCount()) {
        m_array = shape->splines.data();
        m_count = shape->SplineCount();
        const int held = static_cast<int>(shape->splines.capacity());
        if (m_capacity < held || m_capacity < m_count)
            m_capacity = held;
    }
}

bool SplineShapeCollector::Reserve(int capacity)
{
    try {
        Shape()->Reserve(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_array = Shape()->splines.data();
    return true;
}

void SplineShapeCollector::Trim()
{
    BezierShape* shape = Shape();
    // Entries past the count are cut before the spare storage is given back.
    if (shape->SplineCount() > m_count)
        shape->splines.resize(static_cast<std::size_t>(m_count));
    shape->splines.shrink_to_fit();
    m_array = shape->splines.data();
}

void SplineShapeCollector::UpdateSelections()
{
    Shape()->UpdateSels();
}

void SplineShapeCollector::AddShape(BezierShape* source, bool updateSelections)
{
    if (source == nullptr || source->SplineCount() == 0)
        return;
    // Every spline is copied before the shape is touched, so adding a collector's own shape to
    // itself doubles it instead of chasing a growing count. Copies that do not get in are freed
    // with this vector.
    std::vector<std::unique_ptr<Spline3D>> copies;
    for (int i = 0; i < source->SplineCount(); ++i) {
        const Spline3D* s = source->GetSpline(i);
        if (s == nullptr)
            break;
        copies.push_back(std::make_unique<Spline3D>(*s));
    }
    // The emptiness test comes first, so a source whose first spline is null does not cause an
    // object to be created.
    if (copies.empty() || !EnsureObject() || !Grow(static_cast<int>(copies.size())))
        return;
    BezierShape* shape = Shape();
    for (auto& c : copies) {
        if (m_count >= m_capacity)
            break;
        // Ownership of the copy passes from the unique_ptr to the shape here.
        shape->AddSpline(c.release());
        ++m_count;
    }
    m_array = shape->splines.data();
    shape->InvalidateGeomCache();
    if (updateSelections)
        shape->UpdateSels();
}

void SplineShapeCollector::AddObject(SplineShape* source)
{
    if (source == nullptr)
        return;
    AddShape(&source->GetShape(), false);
}

void SplineShapeCollector::AddSpline(Spline3D* spline, bool updateSelections)
{
    if (spline == nullptr)
        return;
    // The caller handed the spline over: when it cannot be kept it goes.
    std::unique_ptr<Spline3D> owned(spline);
    // Returning here deletes the spline, also when the collector was already released, so the
    // caller must not use the pointer after the call.
    if (!EnsureObject() || !Grow(1))
        return;
    BezierShape* shape = Shape();
    shape->AddSpline(owned.release());
    ++m_count;
    m_array = shape->splines.data();
    shape->InvalidateGeomCache();
    if (updateSelections)
        shape->UpdateSels();
}

SplineShape* SplineShapeCollector::Release(bool updateSelections)
{
    return static_cast<SplineShape*>(ReleaseObject(updateSelections));
}
