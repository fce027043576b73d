#include "kvdb/KvDbClassIterator.h"

#include "kvdb/KvDbDatabase.h"

#include <new>

KvDbClassIterator* KvDbClassIterator::newIterator()
{
    return new (std::nothrow) KvDbClassIterator;
}

void KvDbClassIterator::deleteIterator(KvDbClassIterator* it)
{
    delete it;
}

bool KvDbClassIterator::start(const KvDbDatabase* db, int filter)
{
    m_db = db;
    m_pos = 0;
    m_filter = filter;
    return db != nullptr;
}

const KvDbFileClass* KvDbClassIterator::current() const
{
    if (!m_db || m_pos >= m_db->fileClasses().size())
        return nullptr;
    return &m_db->fileClasses()[m_pos];
}

bool KvDbClassIterator::done() const
{
    return current() == nullptr;
}

bool KvDbClassIterator::next()
{
    if (done())
        return false;
    ++m_pos;
    return !done();
}

const char16_t* KvDbClassIterator::name() const
{
    const KvDbFileClass* c = current();
    return c ? c->className.c_str() : nullptr;
}

const char16_t* KvDbClassIterator::dxfName() const
{
    const KvDbFileClass* c = current();
    return c ? c->dxfName.c_str() : nullptr;
}

const char16_t* KvDbClassIterator::appName() const
{
    const KvDbFileClass* c = current();
    return c && !c->appName.empty() ? c->appName.c_str() : nullptr;
}

int KvDbClassIterator::proxyFlags() const
{
    const KvDbFileClass* c = current();
    return c ? c->proxyFlags : 0;
}

bool KvDbClassIterator::isProxy() const
{
    const KvDbFileClass* c = current();
    return c && c->wasAProxy;
}

bool KvDbClassIterator::isEntity() const
{
    const KvDbFileClass* c = current();
    return c && c->isEntity;
}

int KvDbClassIterator::numInstances() const
{
    const KvDbFileClass* c = current();
    return c ? c->instanceCount : 0;
}
