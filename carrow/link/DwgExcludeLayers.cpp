/*
 * Runs a layer selection on a scratch settings object and copies the outcome back only after the
 * selection is confirmed, so each early return leaves the earlier choice intact.
 */
#include "link/DwgExcludeLayers.h"

#include "link/DwgOpenFileDb.h"
#include "link/IniHelper.h"
#include "settings/DWGSettings.h"

#include <memory>
#include <new>

namespace {

LayerSelection g_selection = nullptr;

}  // namespace

void SetLayerSelection(LayerSelection selection)
{
    g_selection = selection;
}

bool DwgExcludeLayers::SelectLayers(ILinkableFile* file, const CStr& presetSection)
{
    auto* drawing = dynamic_cast<DwgOpenFileDb*>(file);
    if (drawing == nullptr || !drawing->OpenDatabase())
        return false;

    std::unique_ptr<DWGSettings> settings(new (std::nothrow) DWGSettings);
    if (settings == nullptr)
        return false;
    // An earlier confirmed choice wins over the preset section, which is then not read at all.
    if (m_frozenChoice != kFrozenNotChosen) {
        settings->setBool(DWG_TranslateFrozenLayers, m_frozenChoice == kTranslateFrozen);
        settings->GetLayers() = m_layers;
    } else if (presetSection.Length() > 0) {
        settings->LoadFromIni(IniHelper::StdFileName(), presetSection);
    }

    const LayerSelection selection = g_selection;
    if (selection == nullptr || !selection(*settings, drawing->GetDatabase()))
        return false;
    m_layers = settings->GetLayers();
    // This never stores kFrozenNotChosen, so after one confirmed selection later calls ignore the
    // preset.
    m_frozenChoice = settings->getBool(DWG_TranslateFrozenLayers) ? kTranslateFrozen : kSkipFrozen;
    return true;
}
