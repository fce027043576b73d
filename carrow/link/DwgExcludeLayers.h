#pragma once
// The layers chosen for exclusion before the next attach (IExcludeLayers of
// the drawing factory), read by the drawing settings of the new link through
// ExcludeLayersContent. Both fields change only when the user confirms a
// layer selection: a cancelled one leaves the object as it was.
//
// SelectLayers opens the file object's drawing when it is not open (the
// cannot-open message on failure, answering false), then runs the layer
// selection of the drawing settings over it on a settings object of its own:
// one that starts from this object's layers and frozen choice once the user
// has chosen, else from the preset section of the standard ini file (none
// when the name is empty). The selection itself is the settings' Select
// Layers dialog, handed over once at start-up (SetLayerSelection); until
// then every selection answers false and changes nothing.

#include "grouping/LayerCache.h"
#include "link/IExcludeLayers.h"
#include "settings/ExcludeLayersContent.h"

class DWGSettings;
class DrawingDatabase;

// Refreshes the settings' layer list from the drawing, lets the user choose
// (the list and DWG_TranslateFrozenLayers), and answers true when the choice
// was confirmed.
using LayerSelection = bool (*)(DWGSettings& settings, DrawingDatabase* db);

void SetLayerSelection(LayerSelection selection);

class DwgExcludeLayers : public IExcludeLayers, public ExcludeLayersContent {
public:
    // The frozen-layer word: the user has not chosen yet, frozen layers are
    // not translated, or they are.
    static constexpr DWORD kFrozenNotChosen = 0;
    static constexpr DWORD kSkipFrozen = 1;
    static constexpr DWORD kTranslateFrozen = 2;

    DwgExcludeLayers() = default;
    DwgExcludeLayers(const DwgExcludeLayers&) = delete;
    DwgExcludeLayers& operator=(const DwgExcludeLayers&) = delete;

    bool SelectLayers(ILinkableFile* file, const CStr& presetSection) override;
    void DeleteThis() override { delete this; }

    const LayerCache& GetLayers() const override { return m_layers; }
    DWORD GetFrozenChoice() const override { return m_frozenChoice; }

private:
    LayerCache m_layers;
    DWORD m_frozenChoice = kFrozenNotChosen;
};
