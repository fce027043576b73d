#include "server/IPCResBuffer.h"

#include "server/CarrowInterfaces.h"
#include "server/IPCText.h"

IPCResBuffer::IPCResBuffer(ICarrowResBuffer* cursor) : m_cursor(cursor)
{
    start();
}

IPCResBuffer::~IPCResBuffer() = default;

void IPCResBuffer::start()
{
    if (m_cursor)
        m_cursor->start(&m_type);
}

void IPCResBuffer::next()
{
    if (m_cursor)
        m_cursor->Next(&m_type);
}

bool IPCResBuffer::isDone()
{
    return !m_cursor || m_cursor->IsDone() == S_OK;
}

const double* IPCResBuffer::getPoint()
{
    m_value[0] = m_value[1] = m_value[2] = 0.0;
    if (m_cursor && FAILED(m_cursor->GetPoint(m_value)))
        m_value[0] = m_value[1] = m_value[2] = 0.0;
    return m_value;
}

const char16_t* IPCResBuffer::getString()
{
    IPCBstr text;
    if (!m_cursor || FAILED(m_cursor->GetString(text.out())))
        m_string.clear();
    else
        m_string = text.wide();
    return m_string.c_str();
}

double IPCResBuffer::getReal()
{
    m_value[0] = 0.0;
    if (m_cursor && FAILED(m_cursor->GetReal(&m_value[0])))
        m_value[0] = 0.0;
    return m_value[0];
}
