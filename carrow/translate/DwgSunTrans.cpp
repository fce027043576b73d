/*
 * Carries the sun of a viewport record into a host daylight system. UpdateRezObject has the
 * daylight factory create the system, or takes the sun controller from the node it is given. It
 * then writes direction, time, date and place to the controller, and colour, intensity and shadows
 * to the node's light. An update rewrites these settings, while the names are given only on
 * creation.
 */
#include "translate/DwgSunTrans.h"

#include "drawing/DrawingDrawable.h"
#include "grouping/SortKey.h"
#include "host/Daylight.h"
#include "host/FunctionPublishing.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "kvdb/KvCmColor.h"
#include "kvdb/KvDbMaterial.h"
#include "translate/DwgObjAdapter.h"

#include <cmath>

namespace {

const char* const kSunNodeName = "Tavr Sun";
const char* const kCompassName = "Tavr Compass";

// The sun's colour as host channels in 0..1.
Point3 SunColor(const KvCmColor& color)
{
    // Red sits in the low byte in both branches, so one unpacking serves them: red 255, green 128,
    // blue 0 becomes about (1.0, 0.502, 0.0).
    DWORD rgb = 0;
    if (color.colorMethod() == KvCmColor::kByColor)
        rgb = static_cast<DWORD>(color.red()) | static_cast<DWORD>(color.green()) << 8 |
              static_cast<DWORD>(color.blue()) << 16;
    else
        rgb = DwgObjAdapter::KvIndexToRgb(color.colorIndex());
    return Point3(static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                  static_cast<float>((rgb >> 16) & 0xFF) / 255.0f);
}

// The civil date of a julian day number.
void JulianToDate(int julian, int& month, int& day, int& year)
{
    // The year is counted from March, which puts the leap day at its end; m is 0 for March and 10
    // for January of the next year. Day 2451545 gives b = 67, d = 99, e = 306 and m = 10, hence 1
    // January 2000.
    long a = static_cast<long>(julian) + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

} // namespace

int DwgSunTrans::UpdateRezObject(SortKey*, ReferenceTarget*& object, INode*& node)
{
    DrawingViewportTableRecord* viewport = m_object != nullptr ? m_object->asViewportTableRecord() : nullptr;
    KvDbSun* sun = viewport != nullptr ? viewport->sun() : nullptr;
    if (sun == nullptr)
        return 0;

    SunPositionControl* controller = nullptr;
    if (node == nullptr) {
        auto* factory = static_cast<IDaylightSystemFactory*>(GetCOREInterface(DAYLIGHT_SYSTEM_FACTORY_INTERFACE));
        if (factory == nullptr)
            return 0;
        node = factory->Create(controller);
        if (node == nullptr || controller == nullptr)
            return 0;
        SortKey::SetIsLinkNode(node, false);
        CStr name(kSunNodeName);
        if (Interface* ip = GetCOREInterface())
            ip->MakeNameUnique(name);
        node->SetName(name.data());
        controller->SetName(CStr(kCompassName));
    } else {
        controller = dynamic_cast<SunPositionControl*>(node->GetTMController());
        // A node with another kind of controller is refused before anything on it is changed.
        if (controller == nullptr)
            return 0;
    }
    m_node = node;
    m_controller = controller;

    const double north = viewport->northDirection();
    // Radians become degrees, so pi / 2 gives 90; an infinite or NaN direction counts as 0.
    controller->SetNorth(static_cast<float>(std::isfinite(north) ? north * 180.0 / 3.14159265358979323846 : 0.0));
    const int seconds = sun->secondsPastMidnight();
    // Negative times become midnight and longer ones wrap round the day: 90000 becomes 3600, which
    // is 01:00:00.
    const int clamped = seconds < 0 ? 0 : seconds % 86400;
    controller->SetTime(clamped / 3600, clamped / 60 % 60, clamped % 60);
    // This date stands when the sun has no positive day number.
    int month = 1, day = 1, year = 2000;
    if (sun->julianDay() > 0)
        JulianToDate(sun->julianDay(), month, day, year);
    controller->SetDate(month, day, year);
    // The longitude changes sign on the way: 10 is passed as -10.
    controller->SetLatLong(static_cast<float>(viewport->latitude()), static_cast<float>(-viewport->longitude()));
    controller->SetDaylightSaving(sun->isDaylightSavingsOn() ? TRUE : FALSE);

    Object* lightObject = node->GetObjectRef();
    // If the node's object is not a light, the light settings are skipped and the call still
    // succeeds.
    if (auto* light = dynamic_cast<GenLight*>(lightObject)) {
        light->SetUseLight(sun->isOn() ? TRUE : FALSE);
        light->SetRGBColor(0, SunColor(sun->sunColor()));
        light->SetIntensity(0, static_cast<float>(sun->intensity()));
        light->SetShadow(sun->shadowsOn() ? 1 : 0);
        UnitScaleTransform(light, m_settings);
        if (auto* sky = static_cast<IDaylightSky*>(light->GetInterface(DAYLIGHT_SKY_INTERFACE)))
            sky->SetUseSky(sun->isOn());
    }
    object = lightObject;
    return 1;
}
