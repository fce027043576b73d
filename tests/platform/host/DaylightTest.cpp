/*
 * Tests the sun controller from the almanac figures up to a complete daylight system. The first
 * test compares azimuth and altitude with known positions, and the second checks how these become
 * a node transform and how impossible dates and times are limited. The last builds sun, compass
 * and sky through the factory, then saves the light and the controller to memory trees and loads
 * them into fresh objects.
 */
#include "ChunkTree.h"

#include "host/Daylight.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"

#include <gtest/gtest.h>

TEST(DaylightTest, SunStandsWhereTheAlmanacPutsIt)
{
    // At noon the altitude is 90 - latitude + declination: 90 - 52 + 23.4 = 61.4 in midsummer and
    // 90 - 52 - 23.4 = 14.6 in midwinter. Longitude and zone count positive to the west, and 75
    // degrees at 15 per hour gives zone 5. With saving time on, 13:00 on the clock is 12:00
    // standard time.
    struct Case {
        const char* name;
        int month, day, hour;
        float latitude, longitude;
        int zone;
        bool dst;
        float altitude, azimuth;
    } cases[] = {
        // Solar noon on the meridian of the zone: due south, at 90 - lat +
        // declination; near the equinox the declination is about 0.
        {"midsummer noon at 52 north", 6, 21, 12, 52.0f, 0.0f, 0, false, 61.4f, 180.0f},
        {"equinox noon on the equator", 3, 20, 12, 0.0f, 0.0f, 0, false, 90.0f, -1.0f},
        {"winter noon at 52 north", 12, 21, 12, 52.0f, 0.0f, 0, false, 14.6f, 180.0f},
        {"saving time moves the clock an hour", 6, 21, 13, 52.0f, 0.0f, 0, true, 61.4f, 180.0f},
        {"a zone west of Greenwich", 6, 21, 12, 40.0f, 75.0f, 5, false, 73.4f, 180.0f},
        {"midnight is below the horizon", 6, 21, 0, 52.0f, 0.0f, 0, false, -14.6f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SunPositionControl sun;
        sun.SetDate(c.month, c.day, 2021);
        sun.SetTime(c.hour, 0, 0);
        sun.SetLatLong(c.latitude, c.longitude);
        sun.SetTimeZone(c.zone);
        sun.SetDaylightSaving(c.dst);
        float az = 0.0f, alt = 0.0f;
        sun.GetAzimuthAltitude(az, alt);
        // The equation of time moves the sun by up to a few degrees at clock
        // noon; the tolerance covers it.
        EXPECT_NEAR(alt, c.altitude, 2.5f);
        // A negative azimuth marks a case without a check: with the sun overhead, a tiny shift can
        // swing its direction anywhere.
        if (c.azimuth >= 0.0f) {
            // Angles wrap at 360. An azimuth of 359 against an expected 0 gives d = 359, but the
            // shorter way round is 1 degree.
            const float d = std::fabs(az - c.azimuth);
            EXPECT_LT(std::min(d, 360.0f - d), 5.0f);
        }
    }
}

TEST(DaylightTest, ControllerPlacesTheSunOnItsSphereLookingIn)
{
    SunPositionControl sun;
    sun.SetDate(6, 21, 2021);
    sun.SetTime(12, 0, 0);
    sun.SetLatLong(52.0f, 0.0f);
    sun.SetOrbitalScale(100.0f);
    Matrix3 tm(true);
    Interval valid = FOREVER;
    sun.GetValue(0, &tm, valid);
    // Kept as a copy, because tm is filled again after the turn of north and the two positions are
    // compared.
    const Point3 pos = tm.GetTrans();
    // The orbital scale is the radius of the sphere around the origin.
    EXPECT_NEAR(pos.Length(), 100.0f, 1e-3f);
    EXPECT_LT(pos.y, 0.0f);  // south, with north along +y
    // The light looks along its negative z axis, and row 2 of the matrix is that z axis. It has to
    // point from the sun back to the origin.
    const Point3 look = -tm.GetRow(2).Normalize();
    EXPECT_TRUE(look.Equals((-pos).Normalize(), 1e-4f));

    // Turning north a quarter turn counter-clockwise puts south along +x.
    sun.SetNorth(90.0f);
    sun.GetValue(0, &tm, valid);
    // A quarter turn takes (x, y) to (-y, x), so the new x is the old -y while the height stays
    // the same.
    EXPECT_NEAR(tm.GetTrans().x, -pos.y, 1.0f);
    EXPECT_NEAR(tm.GetTrans().z, pos.z, 1e-3f);

    // Clamping of what cannot be.
    sun.SetDate(2, 30, 2021);
    int m = 0, d = 0, y = 0;
    sun.GetDate(m, d, y);
    EXPECT_EQ(d, 28);
    // Each field is limited separately with no carry: 61 minutes become 59 and do not add an hour.
    sun.SetTime(25, 61, -3);
    int h = 0, mi = 0, s = 0;
    sun.GetTime(h, mi, s);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    EXPECT_EQ(s, 0);
}

TEST(DaylightTest, FactoryMakesTheSystemAndTheSkyIsSaved)
{
    Interface* ip = GetCOREInterface();
    ip->ResetScene();
    RegisterHostObjectClasses();
    auto* factory = dynamic_cast<IDaylightSystemFactory*>(GetCOREInterface(DAYLIGHT_SYSTEM_FACTORY_INTERFACE));
    ASSERT_NE(factory, nullptr);
    SunPositionControl* ctrl = nullptr;
    // Create returns the sun's node and also hands back its controller through the argument.
    INode* sunNode = factory->Create(ctrl);
    ASSERT_NE(sunNode, nullptr);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(sunNode->GetTMController(), ctrl);
    ASSERT_NE(sunNode->GetParentNode(), nullptr);
    // The compass is the parent of the sun, so moving it carries the whole system along.
    EXPECT_NE(dynamic_cast<CompassObject*>(sunNode->GetParentNode()->GetObjectRef()), nullptr);
    auto* light = dynamic_cast<DaylightSun*>(sunNode->GetObjectRef());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->SuperClassID(), LIGHT_CLASS_ID);
    auto* sky = static_cast<IDaylightSky*>(light->GetInterface(DAYLIGHT_SKY_INTERFACE));
    ASSERT_NE(sky, nullptr);
    sky->SetHaze(0.4f);
    sky->SetZenithColor(Color(0.1f, 0.2f, 0.9f));
    light->SetIntensity(0, 2.0f);

    TreeSave save;
    ASSERT_EQ(light->Save(&save), IO_OK);
    // A fresh object with default values, so matching values must have come from the saved tree.
    DaylightSun loaded;
    TreeLoad load(save.root);
    ASSERT_EQ(loaded.Load(&load), IO_OK);
    Interval valid = FOREVER;
    EXPECT_FLOAT_EQ(loaded.GetHaze(), 0.4f);
    EXPECT_EQ(loaded.GetZenithColor(), Color(0.1f, 0.2f, 0.9f));
    EXPECT_FLOAT_EQ(loaded.GetIntensity(0, valid), 2.0f);

    // South latitude is negative and, with west counted positive, so is an eastern longitude. This
    // checks that signs survive saving.
    ctrl->SetLatLong(-33.9f, -18.4f);
    ctrl->SetName("Compass");
    TreeSave csave;
    ASSERT_EQ(ctrl->Save(&csave), IO_OK);
    SunPositionControl cloaded;
    TreeLoad cload(csave.root);
    ASSERT_EQ(cloaded.Load(&cload), IO_OK);
    EXPECT_FLOAT_EQ(cloaded.GetLatitude(), -33.9f);
    EXPECT_EQ(cloaded.GetName(), CStr("Compass"));
    // Leaves an empty scene for later tests. The node, light and controller pointers from above
    // must not be used after this.
    ip->ResetScene();
}
