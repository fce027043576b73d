// Drawing-library geometry: the tolerances that equality tests of points and
// vectors use. The default is the library's global tolerance.
#pragma once

class KvGeTol {
public:
    constexpr KvGeTol() = default;
    constexpr KvGeTol(double point, double vector) : m_point(point), m_vector(vector) {}

    constexpr double equalPoint() const { return m_point; }
    constexpr double equalVector() const { return m_vector; }
    void setEqualPoint(double v) { m_point = v; }
    void setEqualVector(double v) { m_vector = v; }

private:
    double m_point = 1e-10;
    double m_vector = 1e-12;
};

inline constexpr KvGeTol kvgeDefaultTol{};
