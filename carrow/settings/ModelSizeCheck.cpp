// The model-size check of the drawing settings and the hatch warning.
#include "settings/DWGSettings.h"

#include "host/Interface.h"
#include "link/GetString.h"
#include "link/LinkTableRecord.h"
#include "link/MessageBoxes.h"
#include "settings/DBManUI.h"
#include "settings/DwgRecordQueries.h"
#include "win/Windows.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr UINT kQuestionWithHelp = MB_YESNO | MB_ICONQUESTION | MB_HELP;  // 0x4024

// Asks the question of string textId filled with the three values.
bool AskAboutModel(HWND parent, unsigned textId, unsigned titleId, const double values[3])
{
    const CStr format(GetString(textId));
    std::string shown[3];
    for (int i = 0; i < 3; ++i)
        shown[i] = GetCOREInterface()->FormatWorldUnits(static_cast<float>(values[i]));
    char text[1024];
    // The string resource is the format and has to take three strings; text beyond 1023 characters
    // is cut off.
    std::snprintf(text, sizeof(text), format.data(), shown[0].c_str(), shown[1].c_str(), shown[2].c_str());
    return CarrowMessageBoxText(parent, text, titleId, kQuestionWithHelp) == IDYES;
}

}  // namespace

// Returns true to go on and false when a question is not answered with Yes. Missing queries,
// unavailable extents or a minimum above its maximum leave nothing to measure, so nothing is
// asked. Size comes before distance, and a refusal of the first skips the second.
bool CheckModelSizeOverParent(const DWGSettings& settings, HWND parent, LinkTableRecord* record, bool useChosenUnit)
{
    auto* queries = dynamic_cast<DwgRecordQueries*>(record);
    if (queries == nullptr)
        return true;
    double scale = settings.getFloat(UnitScale);
    // The index from the settings is one below the unit index the conversion takes, hence the + 1.
    if (useChosenUnit)
        scale = DWGSettings::ConvertAcDbUnitIndexToRescaleFactor(
            static_cast<unsigned>(settings.GetDrawingUnitIndex() + 1));
    KvGePoint3d minimum;
    KvGePoint3d maximum;
    if (!queries->GetHostDrawingExtents(minimum, maximum))
        return true;
    const double lo[3] = {minimum.x, minimum.y, minimum.z};
    const double hi[3] = {maximum.x, maximum.y, maximum.z};
    for (int i = 0; i < 3; ++i) {
        if (lo[i] > hi[i])
            return true;
    }
    const unsigned title = useChosenUnit ? 20817 : 20690;
    double size[3];
    double centre[3];
    bool tooLarge = false;
    bool tooFar = false;
    for (int i = 0; i < 3; ++i) {
        // Both values are in scaled units: extents 100 to 300 at scale 0.5 give size 150 - 50 =
        // 100 and centre (50 + 150) / 2 = 100. One axis over a limit is enough to raise the
        // question.
        size[i] = hi[i] * scale - lo[i] * scale;
        centre[i] = (lo[i] * scale + hi[i] * scale) / 2.0;
        tooLarge = tooLarge || std::fabs(size[i]) > settings.getFloat(BoundingBoxSizeLimit);
        tooFar = tooFar || std::fabs(centre[i]) > settings.getFloat(BoundingBoxCenterDistanceLimit);
    }
    if (tooLarge && !AskAboutModel(parent, 20073, title, size))
        return false;
    if (tooFar && !AskAboutModel(parent, 20074, title, centre))
        return false;
    return true;
}

// Without unit conversion the check is skipped and passes. The panel's window becomes the parent
// when there is a panel; otherwise the message has no parent window.
bool DWGSettings::CheckModelSize(LinkTableRecord* record)
{
    if (!getBool(ConvertUnits))
        return true;
    DBManUI* panel = GetDBManUI();
    HWND parent = panel != nullptr ? panel->GetWindow() : nullptr;
    return CheckModelSizeOverParent(*this, parent, record, false);
}

bool ConfirmHatchWarning(HWND parent)
{
    CStr text(GetString(20061));
    text += GetString(20062);
    text += GetString(20063);
    return CarrowMessageBoxText(parent, text.data(), 20690, kQuestionWithHelp) == IDYES;
}
