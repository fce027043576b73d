#include "translate/LinkObjTranslator.h"

#include "link/CarrowHold.h"
#include "link/LinkTableRecord.h"

void LinkObjTranslator::DeleteMe()
{
    CarrowHoldSuspender suspend;
    ReferenceTarget::DeleteMe();
}

int LinkObjTranslator::Init(DbObjAdapter* adapter, LinkTableRecord* record)
{
    m_adapter = adapter;
    m_settings = record != nullptr ? record->SettingsObject() : nullptr;
    return m_settings != nullptr ? 1 : 0;
}

int LinkObjTranslator::SupportsFormat(int)
{
    return 0;
}

bool LinkObjTranslator::CanTranslate(DbObjAdapter*)
{
    return false;
}

int LinkObjTranslator::CreatesThisType(ReferenceTarget*)
{
    return 0;
}

DataPacket* LinkObjTranslator::GetSpecialPacket(DbObjAdapter*)
{
    return nullptr;
}

bool LinkObjTranslator::IsPointTranslator()
{
    return false;
}

bool LinkObjTranslator::GetItemName(DbObjAdapter*, WStr&)
{
    return false;
}

bool LinkObjTranslator::SetupNode(Object*, INode*)
{
    return true;
}

bool LinkObjTranslator::CollectObject(Object*, Point3&)
{
    return false;
}

bool LinkObjTranslator::GetObjectTM(Matrix3&)
{
    return false;
}

bool LinkObjTranslator::PrepareToCollect()
{
    return true;
}

int LinkObjTranslator::ObjectTypeForCollectObject()
{
    return 2;
}

Object* LinkObjTranslator::CreateObject()
{
    return nullptr;
}

bool LinkObjTranslator::WantsGroupingKey()
{
    return false;
}

int LinkObjTranslator::Reserved1()
{
    return 0;
}

int LinkObjTranslator::Reserved2()
{
    return 0;
}

int LinkObjTranslator::Reserved3()
{
    return 0;
}

int LinkObjTranslator::Reserved4()
{
    return 0;
}

void LinkObjTranslator::Reset() {}
