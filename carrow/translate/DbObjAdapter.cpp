/*
 * Supplies the adapter's defaults, empty names and no packet, and keeps its single translator
 * pointer, which replacement and destruction release through one routine.
 */
#include "translate/DbObjAdapter.h"

#include "translate/LinkObjTranslator.h"

namespace {

const WStr& EmptyName()
{
    static const WStr empty;
    return empty;
}

} // namespace

DbObjAdapter::~DbObjAdapter()
{
    DropTranslator();
}

const WStr& DbObjAdapter::TypedName()
{
    return EmptyName();
}

const WStr& DbObjAdapter::ReferenceName()
{
    return EmptyName();
}

const WStr& DbObjAdapter::OwnerName()
{
    return EmptyName();
}

DataPacket* DbObjAdapter::GetSpecialPacket()
{
    return nullptr;
}

LinkObjTranslator* DbObjAdapter::GetPluginTranslator()
{
    return m_fromPlugin ? m_translator : nullptr;
}

LinkObjTranslator* DbObjAdapter::GetObjTranslator()
{
    return m_translator;
}

void DbObjAdapter::SetObjTranslator(LinkObjTranslator* translator, bool fromPlugin)
{
    // Attaching the same translator again must not delete it; only the plug-in mark is set anew.
    if (translator != m_translator)
        DropTranslator();
    m_translator = translator;
    m_fromPlugin = translator && fromPlugin;
}

void DbObjAdapter::DropTranslator()
{
    // The members are cleared before DeleteMe, so a call back into the adapter during deletion
    // finds no translator to delete twice.
    LinkObjTranslator* translator = m_translator;
    m_translator = nullptr;
    m_fromPlugin = false;
    if (translator)
        translator->DeleteMe();
}
