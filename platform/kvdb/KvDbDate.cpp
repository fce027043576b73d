/*
 * Converts between a Julian day number with a day fraction and calendar dates and clock times. The
 * date methods touch the day number and the time methods the fraction, so setDate and setTime work
 * in either order.
 */
#include "kvdb/KvDbDate.h"

#include <cmath>

KvDbDate KvDbDate::fromJulian(double julian)
{
    KvDbDate d;
    // NaN, infinity, negative values and values above 1e8 give day 0, fraction 0; the bound keeps
    // the cast to int32 in range.
    if (!std::isfinite(julian) || julian < 0.0 || julian > 1e8)
        return d;
    double day = std::floor(julian);
    d.m_day = static_cast<std::int32_t>(day);
    d.m_fraction = julian - day;
    return d;
}

void KvDbDate::getDate(short& month, short& day, short& year) const
{
    // Gregorian calendar from the Julian day number (Fliegel and Van Flandern).
    long l = static_cast<long>(m_day) + 68569;
    long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    long j = 80 * l / 2447;
    long dd = l - 2447 * j / 80;
    l = j / 11;
    long mm = j + 2 - 12 * l;
    long yy = 100 * (n - 49) + i + l;
    month = static_cast<short>(mm);
    day = static_cast<short>(dd);
    year = static_cast<short>(yy);
}

void KvDbDate::setDate(int month, int day, int year)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // last: month 1 gives a = 1, m = 10.
    long a = (14 - month) / 12;
    long y = year + 4800 - a;
    long m = month + 12 * a - 3;
    m_day = static_cast<std::int32_t>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

void KvDbDate::getTime(short& hour, short& minute, short& second, short& millisecond) const
{
    long ms = std::lround(m_fraction * 86400000.0);
    // Rounding can reach a full day: 0.999999999 gives 86400000, which would read as hour 24.
    if (ms >= 86400000)
        ms = 86399999;
    hour = static_cast<short>(ms / 3600000);
    minute = static_cast<short>(ms / 60000 % 60);
    second = static_cast<short>(ms / 1000 % 60);
    millisecond = static_cast<short>(ms % 1000);
}

void KvDbDate::setTime(int hour, int minute, int second, int millisecond)
{
    m_fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}
