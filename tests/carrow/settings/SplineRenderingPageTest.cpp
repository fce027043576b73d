/*
 * Drives the spline rendering page as a user would and checks both what its controls show and what
 * lands in the settings object behind it. A test prepares a DWGSettings, opens the page with a
 * pointer to it in the dialog parameter, clicks or types through the fixture, then reads settings
 * and controls back. Settings have to be in place before the page opens, because it fills its
 * controls from them at that moment. Much of the checking concerns the two parallel sets of
 * values, renderer and viewport, of which the page edits one at a time. The last test puts the
 * page into a tabbed dialog and works through queued script steps instead.
 */
#include "settings/SplineRenderingPage.h"

#include "SettingsTestSupport.h"

#include "link/TabbedDialog.h"
#include "plugin/PluginResources.h"
#include "resources/ResourceIds.h"
#include "settings/DWGSettings.h"
#include "settings/DwgSettingsDlgParam.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <iterator>
#include <string>

namespace {

const ResControl kContainerControls[] = {
    {"Button", IDOK, "OK", BS_PUSHBUTTON, 100, 130, 40, 14, 0},
    {"Button", IDCANCEL, "Cancel", BS_PUSHBUTTON, 150, 130, 40, 14, 0},
};
// A bare frame for the test that runs the page inside a TabbedDialog; the other tests open the
// page without a parent.
const ResDialog kContainer[] = {
    {9001, "Settings", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 250, 200, kContainerControls,
     std::size(kContainerControls), nullptr, 8, 0},
};

// A second handle, distinct from SettingsTestModule() because it is the address of another object.
// The page's template is found under this one, the container's under the other.
HINSTANCE PageModule()
{
    static int anchor = 0;
    return reinterpret_cast<HINSTANCE>(&anchor);
}

class SplineRenderingPageTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(RegisterCarrowResources(PageModule()));
        ModuleResources res;
        // The base class has registered the strings alone under this handle; this registration
        // brings them again together with the container dialog, so it is complete by itself.
        res.strings = GetStringResources(&res.stringCount);
        res.dialogs = kContainer;
        res.dialogCount = std::size(kContainer);
        ASSERT_TRUE(RegisterModuleResources(SettingsTestModule(), res));
        // The page works on whatever this points at when it is opened; tests that need another
        // object change it before Open.
        m_param.settings = &m_settings;
        m_param.mode = 0;
    }
    void TearDown() override
    {
        // The page goes before the resources of its module. Tests that destroy it themselves set
        // m_page to null, so that it is not destroyed twice.
        if (m_page != nullptr)
            DestroyWindow(m_page);
        UnregisterCarrowResources(PageModule());
        SettingsTest::TearDown();
    }

    HWND Open()
    {
        // Modeless, so the test goes on with the page open. An earlier page is not closed here: a
        // test that opens several destroys each one first.
        m_page = CreateDialogParamA(PageModule(), MAKEINTRESOURCE(kDlgSplineRenderingPage), nullptr,
                                    SplineRenderingPageProc, reinterpret_cast<LPARAM>(&m_param));
        if (m_page != nullptr)
            ShowWindow(m_page, SW_SHOW);
        return m_page;
    }
    bool Click(int id)
    {
        UiAction a;
        a.kind = UiActionKind::Click;
        a.control = id;
        // Carried out at once on the open page, unlike the Push calls, which queue steps for a
        // modal dialog. Tests assert the result, so an action that could not be done fails there.
        return UiScript::Act(m_page, a);
    }
    bool Type(int id, const std::string& text)
    {
        UiAction a;
        a.kind = UiActionKind::Type;
        a.control = id;
        a.text = text;
        return UiScript::Act(m_page, a);
    }
    std::string Text(int id) const
    {
        // Holds 63 characters and the terminator; longer text is cut.
        char text[64] = "";
        GetDlgItemTextA(m_page, id, text, sizeof text);
        return text;
    }
    bool Checked(int id) const { return IsDlgButtonChecked(m_page, id) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(m_page, id)) != FALSE; }
    // Both boxes that open the viewport set, with the viewport set chosen.
    void UseViewportSet()
    {
        m_settings.setBool(DWG_Shape_DispRenderMesh, true);
        m_settings.setBool(DWG_Shape_UseViewport, true);
        // False means the viewport set, true the renderer set. With either of the two boxes above
        // unset, opening the page would turn this back to true.
        m_settings.setBool(DWG_Shape_ViewportOrRenderer, false);
    }

    DWGSettings m_settings;
    DwgSettingsDlgParam m_param;
    HWND m_page = nullptr;
};

TEST_F(SplineRenderingPageTest, ShowsTheSettings)
{
    m_settings.setBool(DWG_Shape_Renderable, true);
    m_settings.setBool(DWG_Shape_Rectangular, true);
    // The aspect is length over width, so 6 and 2 must show as 3.
    m_settings.setFloat(DWG_Shape_Length, 6.0f);
    m_settings.setFloat(DWG_Shape_Width, 2.0f);
    m_settings.setInt(DWG_Shape_Sides, 7);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Checked(kIdcShapeRenderable));
    EXPECT_FALSE(Checked(kIdcShapeGenUVs));
    // Not set above, like the auto-smooth, renderer and threshold checks: these expect the
    // defaults of DWGSettings.
    EXPECT_TRUE(Checked(kIdcShapeRealWorldMapSize));
    EXPECT_TRUE(Checked(kIdcShapeAutosmooth));
    EXPECT_TRUE(Checked(kIdcShapeRenderer));
    EXPECT_TRUE(Checked(kIdcShapeRectangular));
    EXPECT_EQ(Text(kIdcShapeThresholdEdit), "40");
    EXPECT_EQ(Text(kIdcShapeSidesEdit), "7");
    EXPECT_EQ(Text(kIdcShapeAspectEdit), "3");
    EXPECT_EQ(GetWindowContextHelpId(m_page), static_cast<DWORD>(kHelpSplineRendering));
    // A rectangular section: radial controls off, aspect off while locked
    // is not set.
    EXPECT_FALSE(Enabled(kIdcShapeThicknessEdit));
    EXPECT_TRUE(Enabled(kIdcShapeLengthEdit));
    EXPECT_TRUE(Enabled(kIdcShapeAspectLock));
    EXPECT_TRUE(Enabled(kIdcShapeAspectEdit));
}

TEST_F(SplineRenderingPageTest, ViewportSetNeedsBothViewportBoxes)
{
    struct Case {
        const char* name;
        bool dispRenderMesh;
        bool useViewport;
        bool renderer;  // DWG_Shape_ViewportOrRenderer after opening
        bool viewportRadioEnabled;
    } cases[] = {
        {"neither", false, false, true, false},
        {"viewport display only", true, false, true, false},
        {"use viewport without display", false, true, true, false},
        {"both", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.setBool(DWG_Shape_DispRenderMesh, c.dispRenderMesh);
        m_settings.setBool(DWG_Shape_UseViewport, c.useViewport);
        // Each round asks for the viewport set, so a true after opening can only come from the
        // page, which falls back to the renderer.
        m_settings.setBool(DWG_Shape_ViewportOrRenderer, false);
        // Differs from the renderer's default thickness of 1, so the text in the field tells which
        // of the two sets is shown.
        m_settings.setFloat(DWG_Shape_ViewportThickness, 5.0f);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(m_settings.getBool(DWG_Shape_ViewportOrRenderer), c.renderer);
        // The fields show the set that is edited.
        EXPECT_EQ(Text(kIdcShapeThicknessEdit), c.renderer ? "1" : "5");
        EXPECT_EQ(Checked(kIdcShapeRenderer), c.renderer);
        EXPECT_EQ(Enabled(kIdcShapeViewport), c.viewportRadioEnabled);
        // This box depends on the display box alone, while the viewport radio button needs both.
        // With display off and use-viewport on, the box is greyed although its setting is true.
        EXPECT_EQ(Enabled(kIdcShapeUseViewport), c.dispRenderMesh);
        DestroyWindow(m_page);
        m_page = nullptr;
    }
}

TEST_F(SplineRenderingPageTest, UnticingViewportDisplayForcesTheRenderer)
{
    UseViewportSet();
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Checked(kIdcShapeViewport));
    // One click has to change two settings: the display flag itself and the choice of set, which
    // could not stay on the viewport.
    ASSERT_TRUE(Click(kIdcShapeDispRenderMesh));
    EXPECT_FALSE(m_settings.getBool(DWG_Shape_DispRenderMesh));
    EXPECT_TRUE(m_settings.getBool(DWG_Shape_ViewportOrRenderer));
    EXPECT_TRUE(Checked(kIdcShapeRenderer));
    EXPECT_FALSE(Enabled(kIdcShapeUseViewport));
}

TEST_F(SplineRenderingPageTest, ChecksWriteAtOnce)
{
    struct Case {
        int control;
        int setting;
    } cases[] = {
        {kIdcShapeRenderable, DWG_Shape_Renderable},
        {kIdcShapeGenUVs, DWG_Shape_GenUVs},
        {kIdcShapeRealWorldMapSize, DWG_Shape_UsePhysicalScaleUVs},
        {kIdcShapeAutosmooth, DWG_Shape_Autosmooth},
        {kIdcShapeDispRenderMesh, DWG_Shape_DispRenderMesh},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Compared with the value just before the click, so the table need not know the defaults.
        // The page stays open through the loop and the clicks add up, which is why auto-smooth is
        // still off afterwards.
        const bool before = m_settings.getBool(c.setting);
        ASSERT_TRUE(Click(c.control));
        EXPECT_EQ(m_settings.getBool(c.setting), !before);
    }
    // Auto-smooth now off: its threshold cannot be edited.
    EXPECT_FALSE(Enabled(kIdcShapeThresholdEdit));
}

TEST_F(SplineRenderingPageTest, TypedNumbersGoToTheShownSet)
{
    struct Case {
        const char* name;
        bool viewport;
        int edit;
        const char* text;
        int setting;
        float expected;
        // The same quantity in the other set. It must still hold its default after the typing, or
        // the page wrote to the wrong set.
        int untouched;
    } cases[] = {
        {"renderer thickness", false, kIdcShapeThicknessEdit, "2.5", DWG_Shape_Thickness, 2.5f,
         DWG_Shape_ViewportThickness},
        {"viewport thickness", true, kIdcShapeThicknessEdit, "4", DWG_Shape_ViewportThickness, 4.0f,
         DWG_Shape_Thickness},
        {"renderer angle", false, kIdcShapeAngleEdit, "-30", DWG_Shape_Angle, -30.0f, DWG_Shape_ViewportAngle},
        {"thickness clamped", false, kIdcShapeThicknessEdit, "-1", DWG_Shape_Thickness, 0.0f,
         DWG_Shape_ViewportThickness},
        {"not a number", false, kIdcShapeThicknessEdit, "thick", DWG_Shape_Thickness, 1.0f,
         DWG_Shape_ViewportThickness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings fresh;
        // A new object per case keeps one case's number from passing for the next one's result:
        // the text "thick" has to leave the default 1, not an earlier 0.
        m_param.settings = &fresh;
        if (c.viewport) {
            fresh.setBool(DWG_Shape_DispRenderMesh, true);
            fresh.setBool(DWG_Shape_UseViewport, true);
            fresh.setBool(DWG_Shape_ViewportOrRenderer, false);
        }
        ASSERT_NE(Open(), nullptr);
        ASSERT_TRUE(Type(c.edit, c.text));
        EXPECT_FLOAT_EQ(fresh.getFloat(c.setting), c.expected);
        EXPECT_FLOAT_EQ(fresh.getFloat(c.untouched), DWGSettings().getFloat(c.untouched));
        // Destroyed inside the loop because the page works on `fresh`, which ends with this round.
        DestroyWindow(m_page);
        m_page = nullptr;
    }
}

TEST_F(SplineRenderingPageTest, SidesAreWholeAndWithinLimits)
{
    struct Case {
        const char* text;
        // The limits are 3 and 100: 500 becomes 100 and 1 becomes 3. A fraction is rounded, 6.6 to
        // 7, and an empty field leaves the setting alone.
        int expected;
    } cases[] = {{"5", 5}, {"500", 100}, {"1", 3}, {"6.6", 7}, {"", 12}};
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Put back before each case, so that the 12 expected for the empty text means nothing was
        // written, not that the 7 of the case before was kept.
        m_settings.setInt(DWG_Shape_Sides, 12);
        ASSERT_TRUE(Type(kIdcShapeSidesEdit, c.text));
        EXPECT_EQ(m_settings.getInt(DWG_Shape_Sides), c.expected);
    }
}

TEST_F(SplineRenderingPageTest, ThresholdIsStoredInRadians)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Type(kIdcShapeThresholdEdit, "40"));
    // Degrees in the field, radians in the setting: 40 * 0.017453292 = 0.698132.
    EXPECT_NEAR(m_settings.getFloat(DWG_Shape_Threshold), 0.69813168f, 1e-7f);
    // Above the limit of 180 degrees, so it is stored as 180, about 3.14159. The tolerance is
    // wider here because neighbouring floats lie further apart at that size.
    ASSERT_TRUE(Type(kIdcShapeThresholdEdit, "270"));
    EXPECT_NEAR(m_settings.getFloat(DWG_Shape_Threshold), 180.0f * 0.017453292f, 1e-6f);
}

TEST_F(SplineRenderingPageTest, AspectLockKeepsTheRatio)
{
    m_settings.setBool(DWG_Shape_Rectangular, true);
    m_settings.setFloat(DWG_Shape_Length, 6.0f);
    m_settings.setFloat(DWG_Shape_Width, 2.0f);
    ASSERT_NE(Open(), nullptr);
    // The lock keeps the ratio that the sizes give at this point, 6 / 2 = 3, and greys the aspect
    // field so that it cannot be typed over.
    ASSERT_TRUE(Click(kIdcShapeAspectLock));
    EXPECT_TRUE(m_settings.getBool(DWG_Shape_AspectLock));
    EXPECT_FALSE(Enabled(kIdcShapeAspectEdit));

    // Aspect 3: a width of 3 makes the length 9, a length of 6 the width 2.
    ASSERT_TRUE(Type(kIdcShapeWidthEdit, "3"));
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Length), 9.0f);
    EXPECT_EQ(Text(kIdcShapeLengthEdit), "9");
    ASSERT_TRUE(Type(kIdcShapeLengthEdit, "6"));
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Width), 2.0f);

    // Aspect 0: a new length leaves the width alone.
    SetDlgItemTextA(m_page, kIdcShapeAspectEdit, "0");
    ASSERT_TRUE(Type(kIdcShapeLengthEdit, "5"));
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Length), 5.0f);
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Width), 2.0f);
}

TEST_F(SplineRenderingPageTest, UnlockedSizesRecomputeTheAspect)
{
    m_settings.setBool(DWG_Shape_Rectangular, true);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Type(kIdcShapeWidthEdit, "4"));
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Width), 4.0f);
    // The default length, left alone by the new width while unlocked; the aspect follows as 6 / 4
    // = 1.5.
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Length), 6.0f);
    EXPECT_EQ(Text(kIdcShapeAspectEdit), "1.5");
    // A width of 0 has no ratio: the aspect shows 0 and there is nothing to lock.
    ASSERT_TRUE(Type(kIdcShapeWidthEdit, "0"));
    EXPECT_EQ(Text(kIdcShapeAspectEdit), "0");
    EXPECT_FALSE(Enabled(kIdcShapeAspectLock));
    // A typed aspect sets the length from the width.
    ASSERT_TRUE(Type(kIdcShapeWidthEdit, "2"));
    ASSERT_TRUE(Type(kIdcShapeAspectEdit, "5"));
    EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Length), 10.0f);
}

TEST_F(SplineRenderingPageTest, RadioPairChoosesTheRectangularFlagOfTheShownSet)
{
    UseViewportSet();
    ASSERT_NE(Open(), nullptr);
    // The same radio button serves both sets, so only the flag of the viewport set may change
    // here.
    ASSERT_TRUE(Click(kIdcShapeRectangular));
    EXPECT_TRUE(m_settings.getBool(DWG_Shape_VptRectangular));
    EXPECT_FALSE(m_settings.getBool(DWG_Shape_Rectangular));
    // Switching sets loads the other set's values into the shared controls, and with them which
    // controls are enabled.
    ASSERT_TRUE(Click(kIdcShapeRenderer));
    EXPECT_TRUE(m_settings.getBool(DWG_Shape_ViewportOrRenderer));
    // The renderer set is radial: shown so.
    EXPECT_TRUE(Checked(kIdcShapeRadial));
    EXPECT_TRUE(Enabled(kIdcShapeThicknessEdit));
}

TEST_F(SplineRenderingPageTest, DragsWriteOnlyWhenTheyEnd)
{
    struct Case {
        const char* name;
        UINT msg;
        // Goes into the high word and means opposite things: with a change message 1 says the drag
        // is still going on, with button-up 1 says it ended properly and 0 that it was cancelled.
        WORD flag;
        bool writes;
    } cases[] = {
        {"change while dragging", kSpinnerChange, 1, false},
        {"change", kSpinnerChange, 0, true},
        {"cancelled drag", kSpinnerButtonUp, 0, false},
        {"drag ended", kSpinnerButtonUp, 1, true},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.setFloat(DWG_Shape_Angle, 0.0f);
        SetDlgItemTextA(m_page, kIdcShapeAngleEdit, "0");
        // The field as a spinner would leave it, then its message.
        SendDlgItemMessageA(m_page, kIdcShapeAngleEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("45"));
        // Replacing the text may itself make the page store 45, so the setting is put back to 0; a
        // 45 after the next line then comes from the spinner message alone.
        m_settings.setFloat(DWG_Shape_Angle, 0.0f);
        SendMessageA(m_page, c.msg, MAKEWPARAM(kIdcShapeAngleSpinner, c.flag), 0);
        EXPECT_FLOAT_EQ(m_settings.getFloat(DWG_Shape_Angle), c.writes ? 45.0f : 0.0f);
    }
}

TEST_F(SplineRenderingPageTest, CancelledDialogLeavesTheCallersSettings)
{
    // The page writes at once and does not undo on cancel, so a caller edits a copy and takes it
    // over only after OK. Here the copy keeps both changes and the original stays as it was.
    DWGSettings edited(m_settings);
    m_param.settings = &edited;
    TabbedDialog dialog(nullptr, SettingsTestModule(), MAKEINTRESOURCE(9001), nullptr, 0, 0);
    ASSERT_NE(dialog.AddPage("Spline Rendering", PageModule(), MAKEINTRESOURCE(kDlgSplineRenderingPage),
                             SplineRenderingPageProc, reinterpret_cast<LPARAM>(&m_param), kHelpSplineRendering),
              0);
    // Queued before DoModal, which returns only once the dialog has ended. The cancel comes last
    // because it ends the dialog.
    UiScript::PushClick(kIdcShapeRenderable);
    UiScript::PushType(kIdcShapeSidesEdit, "20");
    UiScript::PushCancel();
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_TRUE(edited.getBool(DWG_Shape_Renderable));
    EXPECT_EQ(edited.getInt(DWG_Shape_Sides), 20);
    EXPECT_FALSE(m_settings.getBool(DWG_Shape_Renderable));
    EXPECT_EQ(m_settings.getInt(DWG_Shape_Sides), 12);
    // Steps the script could not carry out are turned into test failures, each with its text.
    for (const std::string& r : UiScript::Refusals())
        ADD_FAILURE() << r;
}

}  // namespace
