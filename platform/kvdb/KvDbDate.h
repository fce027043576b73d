// Drawing-library stand-in: a date and time as the drawing keeps it (a
// Julian day number and the fraction of that day), with calendar access.
#pragma once

#include <cstdint>

class KvDbDate {
public:
    KvDbDate() = default;
    // From the drawing's own form: the Julian day with the time as fraction.
    static KvDbDate fromJulian(double julian);

    double julianDate() const { return static_cast<double>(m_day) + m_fraction; }
    std::int32_t julianDay() const { return m_day; }
    // The time of day as a fraction of the day, 0 (midnight) to below 1.
    double julianFraction() const { return m_fraction; }
    void getDate(short& month, short& day, short& year) const;
    void getTime(short& hour, short& minute, short& second, short& millisecond) const;
    void setDate(int month, int day, int year);
    void setTime(int hour, int minute, int second, int millisecond);

    bool operator==(const KvDbDate& o) const { return m_day == o.m_day && m_fraction == o.m_fraction; }

private:
    std::int32_t m_day = 0;
    double m_fraction = 0.0;
};
