/*
 * Copies one drawing material into a standard host material and derives the names it goes by in
 * the scene. Init clears the state of the previous material, ReadMaterialDefinition then takes the
 * material, its handle and its names from the adapter, and only after that do the naming and
 * CreateOrUpdateMtl have something to work on. The drawing material is read through one selected
 * channel at a time, so the order of calls in CreateOrUpdateMtl matters.
 */
#include "translate/DwgMtlTranslator.h"

#include "drawing/DrawingDrawable.h"
#include "host/Bitmaps.h"
#include "host/StdMat.h"
#include "translate/DwgObjAdapter.h"

namespace {

// Channels of DrawingMaterial::selectChannel.
constexpr int kDiffuseChannel = 1;
constexpr int kReflectionChannel = 3;
constexpr int kOpacityChannel = 4;
constexpr int kBumpChannel = 5;
constexpr int kSelfIllumChannel = 11;

// Red sits in the lowest byte: 0x0080FF gives red 1.0, green 128/255 (about 0.5) and blue 0.
Color ColorOf(std::uint32_t rgb)
{
    return Color(static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((rgb >> 16) & 0xFF) / 255.0f);
}

float Clamped(double value)
{
    // The negated test also catches NaN, which fails every ordered comparison and so ends as 0
    // like a negative value.
    if (!(value > 0.0))
        return 0.0f;
    return value > 1.0 ? 1.0f : static_cast<float>(value);
}

// The channel's image map into the material's slot, or no map when the
// channel names no image; an existing bitmap in the slot is reused so that
// its user settings other than the file survive a reload.
void SetMap(StdMat* mtl, DrawingMaterial* material, int slot, float amount)
{
    const char* file = material->mapFileName();
    if (file == nullptr || *file == '\0') {
        mtl->SetSubTexmap(slot, nullptr);
        mtl->EnableMap(slot, FALSE);
        return;
    }
    auto* bitmap = dynamic_cast<BitmapTex*>(mtl->GetSubTexmap(slot));
    if (bitmap == nullptr) {
        bitmap = NewDefaultBitmapTex();
        if (bitmap == nullptr)
            return;
        mtl->SetSubTexmap(slot, bitmap);
    }
    bitmap->SetMapName(file);
    mtl->EnableMap(slot, TRUE);
    mtl->SetTexmapAmt(slot, amount, 0);
}

}  // namespace

void DwgMtlTranslator::Init(DwgObjAdapter* adapter, LinkTableRecord* record)
{
    m_adapter = adapter;
    m_record = record;
    m_material = nullptr;
    m_guid = WStr();
    m_ownerPrefix = WStr();
    m_name = WStr();
    m_sceneName = WStr();
    m_handle = 0;
}

bool DwgMtlTranslator::ReadMaterialDefinition()
{
    if (m_adapter == nullptr || m_adapter->GetObject() == nullptr)
        return false;
    m_material = m_adapter->GetObject()->asMaterial();
    if (m_material == nullptr)
        return false;
    m_handle = m_material->handle();
    WStr met = m_adapter->TypedName();
    if (met.isNull()) {
        const char* own = m_material->name();
        met = WStr(CStr(own != nullptr ? own : ""));
    }
    // The last bar splits the name, so nesting stays in the prefix: "a|b|steel" gives prefix
    // "a|b|" and name "steel", while m_sceneName keeps the whole.
    const int bar = met.last(u'|');
    m_ownerPrefix = bar >= 0 ? met.Substr(0, bar + 1) : WStr();
    m_name = bar >= 0 ? met.Substr(bar + 1, met.Length() - bar - 1) : met;
    m_sceneName = met;
    return true;
}

CStr DwgMtlTranslator::MakeMtlName()
{
    return m_sceneName.ToCStr();
}

bool DwgMtlTranslator::MtlNameMatches(Mtl* mtl)
{
    return mtl != nullptr && mtl->GetName() == MakeMtlName();
}

int DwgMtlTranslator::CreateOrUpdateMtl(Mtl*& mtl)
{
    if (m_material == nullptr)
        return 0;
    auto* std = dynamic_cast<StdMat*>(mtl);
    if (std == nullptr)
        std = NewDefaultStdMat();
    if (std == nullptr)
        return 0;
    std->SetName(MakeMtlName());

    double factor = 1.0;
    // selectChannel decides which channel color(), mapBlendFactor() and the mapFileName() inside
    // SetMap answer for, so everything about one channel is read before the next is selected.
    m_material->selectChannel(kDiffuseChannel, &factor);
    std->SetDiffuse(ColorOf(m_material->color()), 0);
    SetMap(std, m_material, ID_DI, Clamped(m_material->mapBlendFactor()));

    m_material->selectChannel(kOpacityChannel, &factor);
    std->SetOpacity(Clamped(factor), 0);
    SetMap(std, m_material, ID_OP, Clamped(m_material->mapBlendFactor()));

    m_material->selectChannel(kBumpChannel, &factor);
    SetMap(std, m_material, ID_BU, Clamped(m_material->mapBlendFactor()));

    m_material->selectChannel(kReflectionChannel, &factor);
    // The reflection map takes its amount from the channel factor, not from the blend factor the
    // other maps use.
    SetMap(std, m_material, ID_RL, Clamped(factor));

    m_material->selectChannel(kSelfIllumChannel, &factor);
    std->SetSelfIllum(Clamped(factor), 0);

    mtl = std;
    return 1;
}
