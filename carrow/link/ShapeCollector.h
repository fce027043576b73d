#pragma once
// Collects many lines (LinearShapeCollector) or splines (SplineShapeCollector)
// into one shape object with amortised growth: before n items are appended
// and the count would pass the capacity, the capacity becomes twice the new
// count. A collector built empty creates its object (through the host's class
// descriptor) on the first add and owns it; one built over an existing object
// appends to it and never deletes it. Release hands the object over (null
// when it holds no item, and then the object stays with the collector); an
// owned object never released is deleted with the collector, with undo
// recording suspended. Adds of null sources, adds after Release and adds that
// cannot grow the shape do nothing.

#include "host/Object.h"

class BezierShape;
class LinearShape;
class PolyLine;
class PolyShape;
class Spline3D;
class SplineShape;

class ShapeCollector {
public:
    ShapeCollector(const ShapeCollector&) = delete;
    ShapeCollector& operator=(const ShapeCollector&) = delete;

    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    Object* GetObject() const { return m_object; }

protected:
    ShapeCollector() = default;
    ~ShapeCollector();

    // Room for n more items; false (nothing to append) when the shape cannot
    // grow.
    bool Grow(int n);
    // The collector's object, created on first need; false when there is
    // none and none can be made.
    bool EnsureObject();
    Object* ReleaseObject(bool updateSelections);

    // What differs between lines and splines.
    virtual Object* NewObject() = 0;
    virtual void BindShape() = 0;
    virtual void Resync() = 0;
    virtual bool Reserve(int capacity) = 0;
    virtual void Trim() = 0;
    virtual void UpdateSelections() = 0;

    void* m_shape = nullptr;
    int m_capacity = 0;
    const void* m_array = nullptr;
    int m_count = 0;
    Object* m_object = nullptr;
    bool m_owns = false;
    bool m_released = false;
};

class LinearShapeCollector : public ShapeCollector {
public:
    LinearShapeCollector();
    explicit LinearShapeCollector(LinearShape* existing);
    ~LinearShapeCollector();

    void AddShape(PolyShape* source, bool updateSelections);
    void AddObject(LinearShape* source);
    void AddLine(PolyLine* line, bool updateSelections);
    LinearShape* Release(bool updateSelections);

private:
    PolyShape* Shape() const { return static_cast<PolyShape*>(m_shape); }
    void Append(const PolyLine* const* lines, int n, bool updateSelections);

    Object* NewObject() override;
    void BindShape() override;
    void Resync() override;
    bool Reserve(int capacity) override;
    void Trim() override;
    void UpdateSelections() override;
};

class SplineShapeCollector : public ShapeCollector {
public:
    SplineShapeCollector();
    explicit SplineShapeCollector(SplineShape* existing);
    ~SplineShapeCollector();

    void AddShape(BezierShape* source, bool updateSelections);
    void AddObject(SplineShape* source);
    // The shape takes the spline over.
    void AddSpline(Spline3D* spline, bool updateSelections);
    SplineShape* Release(bool updateSelections);

private:
    BezierShape* Shape() const { return static_cast<BezierShape*>(m_shape); }

    Object* NewObject() override;
    void BindShape() override;
    void Resync() override;
    bool Reserve(int capacity) override;
    void Trim() override;
    void UpdateSelections() override;
};
