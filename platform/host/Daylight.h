// Host stand-in: the daylight system. Its factory (a core interface,
// GetCOREInterface(DAYLIGHT_SYSTEM_FACTORY_INTERFACE)) makes a compass helper
// node and, as its child, a sun node that shows a DaylightSun light and whose
// transform controller is a SunPositionControl.
//
// The sun controller places the sun from a location and a moment: north
// (degrees, the angle of north from the compass's +y axis, counter-clockwise
// seen from above), local clock time, date, latitude (degrees, north
// positive), longitude (degrees, west positive), time zone (hours behind
// universal time, west positive) and daylight saving (the clock one hour
// ahead). The sun sits on a sphere of radius OrbitalScale around the compass
// and its light looks at the centre (its -z axis points there). The solar
// position is the common low-precision one (declination and equation of
// time by the day of the year), good to a fraction of a degree.
//
// The sun light offers the sky (GetInterface(DAYLIGHT_SKY_INTERFACE)): its
// intensity, haze, horizon and zenith colours and whether it is used.
#pragma once

#include "host/Color.h"
#include "host/Control.h"
#include "host/FunctionPublishing.h"
#include "host/Lights.h"

class INode;

inline const Interface_ID DAYLIGHT_SYSTEM_FACTORY_INTERFACE(0x5c665bc7, 0x61b44a30);
inline const Interface_ID DAYLIGHT_SKY_INTERFACE(0x23a857ab, 0x5fad4778);
inline const Class_ID SUN_POSITION_CONTROL_CLASS_ID(0x2030, 0);
inline const Class_ID DAYLIGHT_SUN_CLASS_ID(0x2031, 0);
inline const Class_ID COMPASS_CLASS_ID(0x2032, 0);

class SunPositionControl : public Control {
public:
    SunPositionControl() = default;

    Class_ID ClassID() override { return SUN_POSITION_CONTROL_CLASS_ID; }
    SClass_ID SuperClassID() override { return CTRL_MATRIX3_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Sun Position"; }

    // The sun's local transform relative to the compass.
    void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) override;
    // The position follows from time and place only: a transform set here
    // is not kept.
    using Control::SetValue;
    void SetValue(TimeValue, void*, int = 1, GetSetMethod = CTRL_ABSOLUTE) override {}

    void SetNorth(float degrees);
    float GetNorth() const { return m_north; }
    // Out-of-range parts are clamped (hour 0..23, minute and second 0..59).
    void SetTime(int hour, int minute, int second);
    void GetTime(int& hour, int& minute, int& second) const;
    // Month 1..12, day 1..31 (clamped to the month), year 1583..9999.
    void SetDate(int month, int day, int year);
    void GetDate(int& month, int& day, int& year) const;
    void SetLatLong(float latitude, float longitude);
    float GetLatitude() const { return m_latitude; }
    float GetLongitude() const { return m_longitude; }
    void SetTimeZone(int hoursWest) { m_zone = hoursWest < -14 ? -14 : (hoursWest > 14 ? 14 : hoursWest); }
    int GetTimeZone() const { return m_zone; }
    void SetDaylightSaving(BOOL on) { m_dst = on != FALSE; Changed(); }
    BOOL GetDaylightSaving() const { return m_dst ? TRUE : FALSE; }
    void SetOrbitalScale(float r) { m_radius = r > 0.0f ? r : m_radius; Changed(); }
    float GetOrbitalScale() const { return m_radius; }
    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

    // Degrees: azimuth clockwise from north, altitude above the horizon.
    void GetAzimuthAltitude(float& azimuth, float& altitude) const;

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    void Changed() { NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE); }

    CStr m_name;
    float m_north = 0.0f;
    int m_hour = 12, m_minute = 0, m_second = 0;
    int m_month = 6, m_day = 21, m_year = 2000;
    float m_latitude = 0.0f, m_longitude = 0.0f;
    int m_zone = 0;
    bool m_dst = false;
    float m_radius = 1000.0f;
};

class IDaylightSky : public BaseInterface {
public:
    Interface_ID GetID() override { return DAYLIGHT_SKY_INTERFACE; }
    virtual void SetSkyIntensity(float v) = 0;
    virtual float GetSkyIntensity() = 0;
    virtual void SetHaze(float v) = 0;
    virtual float GetHaze() = 0;
    virtual void SetHorizonColor(const Color& c) = 0;
    virtual Color GetHorizonColor() = 0;
    virtual void SetZenithColor(const Color& c) = 0;
    virtual Color GetZenithColor() = 0;
    virtual void SetUseSky(bool on) = 0;
    virtual bool GetUseSky() = 0;
};

// The sun: a directional light with a sky.
class DaylightSun : public GenLight, public IDaylightSky {
public:
    DaylightSun() : GenLight(DIR_LIGHT) {}

    Class_ID ClassID() override { return DAYLIGHT_SUN_CLASS_ID; }
    const char* GetObjectName() override { return "Sun"; }
    void* GetInterface(ULONG id) override { return GenLight::GetInterface(id); }
    BaseInterface* GetInterface(Interface_ID id) override;

    void SetSkyIntensity(float v) override { m_skyIntensity = v < 0.0f ? 0.0f : v; }
    float GetSkyIntensity() override { return m_skyIntensity; }
    void SetHaze(float v) override { m_haze = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    float GetHaze() override { return m_haze; }
    void SetHorizonColor(const Color& c) override { m_horizon = c; }
    Color GetHorizonColor() override { return m_horizon; }
    void SetZenithColor(const Color& c) override { m_zenith = c; }
    Color GetZenithColor() override { return m_zenith; }
    void SetUseSky(bool on) override { m_useSky = on; }
    bool GetUseSky() override { return m_useSky; }

    ReferenceTarget* Clone(RemapDir& remap) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

private:
    float m_skyIntensity = 1.0f;
    float m_haze = 0.0f;
    Color m_horizon{0.8f, 0.85f, 0.9f};
    Color m_zenith{0.3f, 0.45f, 0.8f};
    bool m_useSky = true;
};

// The compass rose at the centre of a daylight system.
class CompassObject : public HelperObject {
public:
    Class_ID ClassID() override { return COMPASS_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Compass"; }
    const char* GetObjectName() override { return "Compass"; }
    void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
    ReferenceTarget* Clone(RemapDir& remap) override;
};

class IDaylightSystemFactory : public FPStaticInterface {
public:
    IDaylightSystemFactory();
    // Makes the compass node and the sun node in the scene; answers the sun
    // node (null when the scene refuses a node) and its controller.
    virtual INode* Create(SunPositionControl*& sunController);
    FPStatus Invoke(FunctionID, FPValue&, FPParams*) override { return FPS_NO_SUCH_FUNCTION; }
};

// Registers the factory as a core interface (once).
void RegisterDaylightSystemFactory();
