/*
 * Turns a date, clock time and place into a transform for a sun light, and builds the compass and
 * sun nodes that use it. The controller caches no result: GetValue calls GetAzimuthAltitude each
 * time and converts the angles to a point on a sphere, with the light facing the centre. The
 * factory joins the parts by making the sun a child of the compass and giving it the controller,
 * so the computed transform is relative to the compass. RegisterDaylightSystemFactory has to run
 * before the factory can be found by its interface id.
 */
#include "host/Daylight.h"

#include "host/ILoad.h"
#include "host/INode.h"
#include "host/ISave.h"
#include "host/Interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr USHORT kSunChunk = 0x2E00;
constexpr USHORT kSunNameChunk = 0x2E01;
constexpr USHORT kSkyChunk = 0x2E10;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Written to the file as raw memory, so field order and types are the format. Twelve four-byte
// fields make 48 bytes, and Load refuses another length.
struct SavedSun {
    float north;
    std::int32_t hour, minute, second;
    std::int32_t month, day, year;
    float latitude, longitude;
    std::int32_t zone;
    std::int32_t dst;
    float radius;
};

// Also stored as raw memory: nine four-byte fields, 36 bytes. The flag is a 32-bit integer to keep
// its width fixed.
struct SavedSky {
    float intensity;
    float haze;
    float horizon[3];
    float zenith[3];
    std::int32_t useSky;
};

bool Leap(int y)
{
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table directly.
int DaysIn(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Leap(year) ? 29 : days[month - 1];
}

// Counts from 1, so 1 January is day 1 and 1 March 2000 is 1 + 31 + 29 = 61.
int DayOfYear(int month, int day, int year)
{
    int n = day;
    for (int m = 1; m < month; ++m)
        n += DaysIn(m, year);
    return n;
}

}  // namespace

void SunPositionControl::SetNorth(float degrees)
{
    // fmod keeps the sign, so -450 becomes -90. That is enough here, as the angle is used only
    // through sine and cosine.
    m_north = std::fmod(degrees, 360.0f);
    Changed();
}

void SunPositionControl::SetTime(int hour, int minute, int second)
{
    m_hour = std::clamp(hour, 0, 23);
    m_minute = std::clamp(minute, 0, 59);
    m_second = std::clamp(second, 0, 59);
    Changed();
}

void SunPositionControl::GetTime(int& hour, int& minute, int& second) const
{
    hour = m_hour;
    minute = m_minute;
    second = m_second;
}

void SunPositionControl::SetDate(int month, int day, int year)
{
    // Year and month are settled before the day because the day's upper limit depends on both: 31
    // February 2001 becomes 28 February.
    m_year = std::clamp(year, 1583, 9999);
    m_month = std::clamp(month, 1, 12);
    m_day = std::clamp(day, 1, DaysIn(m_month, m_year));
    Changed();
}

void SunPositionControl::GetDate(int& month, int& day, int& year) const
{
    month = m_month;
    day = m_day;
    year = m_year;
}

void SunPositionControl::SetLatLong(float latitude, float longitude)
{
    m_latitude = std::clamp(latitude, -90.0f, 90.0f);
    m_longitude = std::clamp(longitude, -180.0f, 180.0f);
    Changed();
}

void SunPositionControl::GetAzimuthAltitude(float& azimuth, float& altitude) const
{
    const int n = DayOfYear(m_month, m_day, m_year);
    // Decimal hours in standard time. With daylight saving, 13:30 becomes 12.5 and 00:30 becomes
    // -0.5, which simply counts as half an hour before midnight.
    const double clock = m_hour + m_minute / 60.0 + m_second / 3600.0 - (m_dst ? 1.0 : 0.0);
    // Fractional year (radians), then declination and equation of time.
    const double g = 2.0 * kPi / (Leap(m_year) ? 366.0 : 365.0) * (n - 1 + (clock - 12.0) / 24.0);
    // Declination in radians, a Fourier series in the fractional year g, which is 0 at noon on 1
    // January.
    const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                        0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    // The factor 229.18 is 1440 / (2 pi), turning the series from radians into minutes of time.
    const double eqt = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                 0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    // Solar time: clock time corrected by the zone's meridian (15 degrees an
    // hour, west positive) and the equation of time.
    const double solarMinutes = clock * 60.0 + eqt + 4.0 * (15.0 * m_zone - m_longitude);
    // The sun covers one degree in four minutes, so solar noon, 720 minutes, gives 720 / 4 - 180 =
    // 0; mornings are negative and afternoons positive. Values beyond one day need no wrapping,
    // since only the sine and cosine are taken.
    const double hourAngle = (solarMinutes / 4.0 - 180.0) * kDeg;
    const double lat = m_latitude * kDeg;
    // Rounding can push the sum slightly past 1 or -1, where acos would return NaN, hence the
    // clamp.
    const double cosZenith =
        std::clamp(std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(hourAngle), -1.0, 1.0);
    const double zenith = std::acos(cosZenith);
    // Becomes negative when the sun is below the horizon.
    altitude = static_cast<float>(90.0 - zenith / kDeg);
    // Azimuth clockwise from north.
    const double az = std::atan2(std::sin(hourAngle),
                                 std::cos(hourAngle) * std::sin(lat) - std::tan(decl) * std::cos(lat));
    // atan2 measures from south here, positive towards west, so 180 is added to count from north.
    // At latitude 40 with zero declination, solar noon gives 0 + 180 = 180, due south. The final
    // fmod folds 360 back to 0.
    azimuth = static_cast<float>(std::fmod(az / kDeg + 180.0 + 360.0, 360.0));
}

void SunPositionControl::GetValue(TimeValue, void* val, Interval& valid, GetSetMethod method)
{
    float az = 0.0f, alt = 0.0f;
    GetAzimuthAltitude(az, alt);
    // Compass frame: north along +y turned by m_north counter-clockwise; east
    // is clockwise from north, so an azimuth a lies at angle north - a.
    const double heading = (90.0 + m_north - az) * kDeg;
    const double altRad = alt * kDeg;
    // A unit vector from the compass to the sun. With north 0, azimuth 90 and altitude 0 it is (1,
    // 0, 0), so east lies along +x; altitude 90 gives (0, 0, 1).
    const Point3 dir(std::cos(altRad) * std::cos(heading), std::cos(altRad) * std::sin(heading), std::sin(altRad));
    Matrix3 tm;
    // -z of the light points at the centre: z runs from the centre to the sun.
    MatrixFromNormal(dir, tm);
    // Since dir has unit length, this puts the sun exactly m_radius from the centre. It follows
    // MatrixFromNormal, which builds the orientation in the same matrix.
    tm.SetTrans(dir * m_radius);
    Matrix3* out = static_cast<Matrix3*>(val);
    *out = method == CTRL_RELATIVE ? tm * *out : tm;
    // The result depends on the stored date and clock, not on the animation time, so it holds
    // until a setter sends a change notice.
    valid = FOREVER;
}

ReferenceTarget* SunPositionControl::Clone(RemapDir& remap)
{
    auto* copy = new SunPositionControl();
    // Fields are copied directly because they already went through the setters' limits, and the
    // new object needs no change notices while it is filled.
    copy->m_name = m_name;
    copy->m_north = m_north;
    copy->m_hour = m_hour;
    copy->m_minute = m_minute;
    copy->m_second = m_second;
    copy->m_month = m_month;
    copy->m_day = m_day;
    copy->m_year = m_year;
    copy->m_latitude = m_latitude;
    copy->m_longitude = m_longitude;
    copy->m_zone = m_zone;
    copy->m_dst = m_dst;
    copy->m_radius = m_radius;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult SunPositionControl::Save(ISave* isave)
{
    // The values are matched to the struct by position, so this list must follow the order of its
    // fields.
    const SavedSun s{m_north, m_hour, m_minute, m_second, m_month, m_day, m_year, m_latitude, m_longitude,
                     m_zone, m_dst ? 1 : 0, m_radius};
    isave->BeginChunk(kSunChunk);
    IOResult res = isave->Write(&s, sizeof(s), nullptr);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // The name has a chunk of its own because its length varies, while the sun chunk must keep its
    // fixed size.
    isave->BeginChunk(kSunNameChunk);
    res = isave->WriteCString(m_name.data());
    isave->EndChunk();
    return res;
}

IOResult SunPositionControl::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kSunChunk) {
            SavedSun s{};
            // The length is checked before reading, so a block of another size is an error and no
            // setting changes.
            r = iload->CurChunkLength() == sizeof(s) ? iload->Read(&s, sizeof(s), nullptr) : IO_ERROR;
            if (r == IO_OK) {
                // The setters clamp what a broken file may hold.
                SetNorth(s.north);
                SetTime(s.hour, s.minute, s.second);
                SetDate(s.month, s.day, s.year);
                SetLatLong(s.latitude, s.longitude);
                SetTimeZone(s.zone);
                m_dst = s.dst != 0;
                // A radius of zero or less is not taken; the current one stays, 1000 in a new
                // controller.
                SetOrbitalScale(s.radius);
            }
        } else if (iload->CurChunkID() == kSunNameChunk) {
            char* text = nullptr;
            r = iload->ReadCStringChunk(&text);
            if (r == IO_OK)
                m_name = text;
        }
        // Closed before the result is tested, so a failed read does not leave the chunk open.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

BaseInterface* DaylightSun::GetInterface(Interface_ID id)
{
    // The sky is part of the light object itself, so this pointer is valid only as long as the
    // light is.
    if (id == DAYLIGHT_SKY_INTERFACE)
        return static_cast<IDaylightSky*>(this);
    return GenLight::GetInterface(id);
}

ReferenceTarget* DaylightSun::Clone(RemapDir& remap)
{
    auto* copy = new DaylightSun();
    // Needed only as an output argument for the getters below; its value is not used afterwards.
    Interval valid = FOREVER;
    copy->SetUseLight(GetUseLight());
    copy->SetShadow(GetShadow());
    // Colour and intensity are read and written at time 0.
    copy->SetRGBColor(0, GetRGBColor(0, valid));
    copy->SetIntensity(0, GetIntensity(0, valid));
    copy->m_skyIntensity = m_skyIntensity;
    copy->m_haze = m_haze;
    copy->m_horizon = m_horizon;
    copy->m_zenith = m_zenith;
    copy->m_useSky = m_useSky;
    BaseClone(this, copy, remap);
    return copy;
}

IOResult DaylightSun::Save(ISave* isave)
{
    IOResult res = GenLight::Save(isave);
    if (res != IO_OK)
        return res;
    const SavedSky s{m_skyIntensity, m_haze, {m_horizon.r, m_horizon.g, m_horizon.b},
                     {m_zenith.r, m_zenith.g, m_zenith.b}, m_useSky ? 1 : 0};
    isave->BeginChunk(kSkyChunk);
    res = isave->Write(&s, sizeof(s), nullptr);
    isave->EndChunk();
    return res;
}

IOResult DaylightSun::Load(ILoad* iload)
{
    // The light's chunk and the sky's sit side by side at this level.
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == kSkyChunk) {
            SavedSky s{};
            r = iload->CurChunkLength() == sizeof(s) ? iload->Read(&s, sizeof(s), nullptr) : IO_ERROR;
            if (r == IO_OK) {
                // Intensity below 0 and haze outside 0 to 1 are limited by these setters; the
                // colours are taken as stored.
                SetSkyIntensity(s.intensity);
                SetHaze(s.haze);
                m_horizon = Color(s.horizon[0], s.horizon[1], s.horizon[2]);
                m_zenith = Color(s.zenith[0], s.zenith[1], s.zenith[2]);
                m_useSky = s.useSky != 0;
            }
        } else {
            // Runs with the chunk already open; closing it remains the job of this loop.
            r = LoadLightChunk(iload);
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}

void CompassObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box)
{
    // A flat square, 20 units a side, in the plane z = 0 and centred on the origin.
    box = Box3(Point3(-10, -10, 0), Point3(10, 10, 0));
}

ReferenceTarget* CompassObject::Clone(RemapDir& remap)
{
    auto* copy = new CompassObject();
    BaseClone(this, copy, remap);
    return copy;
}

IDaylightSystemFactory::IDaylightSystemFactory()
    : FPStaticInterface(DAYLIGHT_SYSTEM_FACTORY_INTERFACE, "DaylightSystemFactory", 0)
{
}

INode* IDaylightSystemFactory::Create(SunPositionControl*& sunController)
{
    // Cleared first, so the caller sees a null controller on the early returns.
    sunController = nullptr;
    Interface* ip = GetCOREInterface();
    if (!ip)
        return nullptr;
    INode* compass = ip->CreateObjectNode(new CompassObject(), "Compass");
    if (!compass)
        return nullptr;
    INode* sun = ip->CreateObjectNode(new DaylightSun(), "Sun");
    if (!sun) {
        // Removes the compass again, so a refused sun node does not leave half a system in the
        // scene.
        ip->DeleteNode(compass, FALSE);
        return nullptr;
    }
    // As the parent, the compass supplies the transform that GetValue multiplies in, so moving or
    // turning it carries the sun along.
    compass->AttachChild(sun, 0);
    auto* ctrl = new SunPositionControl();
    // From here the sun follows date and place; the controller's own SetValue ignores transforms
    // given to it.
    sun->SetTMController(ctrl);
    sunController = ctrl;
    return sun;
}

void RegisterDaylightSystemFactory()
{
    // Static because its address is handed to the registry and must outlive this call. The lookup
    // makes a repeated call do nothing once the id is registered.
    static IDaylightSystemFactory factory;
    if (!GetCOREInterface(DAYLIGHT_SYSTEM_FACTORY_INTERFACE))
        RegisterCoreInterface(&factory);
}
