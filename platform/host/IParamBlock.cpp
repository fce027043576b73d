/*
 * Holds a fixed list of typed parameters, each with one value that does not vary with time.
 * Callers reach a parameter by its index, while scene files name it by its id, which Load maps
 * back to an index. The typed getters and setters share Find, which refuses a wrong index or type.
 * Save and Load exchange one fixed-size record per parameter.
 */
#include "host/IParamBlock.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cstdint>
#include <cstring>

namespace {

// Saved form of one parameter: id, type, then 12 bytes of value (an int or a
// float in the first four, a point in all twelve).
struct SavedParam {
    std::int32_t id;
    std::int32_t type;
    float value[3];
};
// The record is written and read as raw bytes: 4 + 4 + 3 * 4 = 20. Padding or a new field would
// change the file format, and Load would refuse existing blocks.
static_assert(sizeof(SavedParam) == 20);

}  // namespace

IParamBlock::IParamBlock(std::initializer_list<ParamBlockDesc> params)
{
    for (const ParamBlockDesc& d : params) {
        Param p;
        p.desc = d;
        // All three defaults are copied, but only the one matching the parameter's type is ever
        // read.
        p.i = d.defaultInt;
        p.f = d.defaultFloat;
        p.p = d.defaultPoint;
        m_params.push_back(p);
    }
}

// The first match wins, so ids should be unique within a block. An unknown id gives -1.
int IParamBlock::IDtoIndex(int id) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].desc.id == id)
            return static_cast<int>(i);
    return -1;
}

int IParamBlock::IndextoID(int index) const
{
    if (index < 0 || index >= NumParams())
        return -1;
    return m_params[static_cast<std::size_t>(index)].desc.id;
}

// A bad index also answers Float, so check the index first if the difference matters.
ParamType IParamBlock::GetParameterType(int index) const
{
    if (index < 0 || index >= NumParams())
        return ParamType::Float;
    return m_params[static_cast<std::size_t>(index)].desc.type;
}

// No conversion takes place: asking for an Int parameter as Float gives null, hence GetFloat
// answers 0 whatever integer it holds.
const IParamBlock::Param* IParamBlock::Find(int index, ParamType type) const
{
    if (index < 0 || index >= NumParams())
        return nullptr;
    const Param& p = m_params[static_cast<std::size_t>(index)];
    return p.desc.type == type ? &p : nullptr;
}

BOOL IParamBlock::SetValue(int index, TimeValue, int v)
{
    // The cast only removes the const that Find adds; the setter itself works on a block that may
    // be changed.
    Param* p = const_cast<Param*>(Find(index, ParamType::Int));
    if (!p)
        return FALSE;
    p->i = v;
    return TRUE;
}

BOOL IParamBlock::SetValue(int index, TimeValue, float v)
{
    Param* p = const_cast<Param*>(Find(index, ParamType::Float));
    if (!p)
        return FALSE;
    p->f = v;
    return TRUE;
}

BOOL IParamBlock::SetValue(int index, TimeValue, const Point3& v)
{
    Param* p = const_cast<Param*>(Find(index, ParamType::Point3));
    if (!p)
        return FALSE;
    p->p = v;
    return TRUE;
}

// On failure v keeps its old content. The validity interval is not touched in either case.
BOOL IParamBlock::GetValue(int index, TimeValue, int& v, Interval&) const
{
    const Param* p = Find(index, ParamType::Int);
    if (!p)
        return FALSE;
    v = p->i;
    return TRUE;
}

BOOL IParamBlock::GetValue(int index, TimeValue, float& v, Interval&) const
{
    const Param* p = Find(index, ParamType::Float);
    if (!p)
        return FALSE;
    v = p->f;
    return TRUE;
}

BOOL IParamBlock::GetValue(int index, TimeValue, Point3& v, Interval&) const
{
    const Param* p = Find(index, ParamType::Point3);
    if (!p)
        return FALSE;
    v = p->p;
    return TRUE;
}

int IParamBlock::GetInt(int index, TimeValue) const
{
    const Param* p = Find(index, ParamType::Int);
    return p ? p->i : 0;
}

float IParamBlock::GetFloat(int index, TimeValue) const
{
    const Param* p = Find(index, ParamType::Float);
    return p ? p->f : 0.0f;
}

Point3 IParamBlock::GetPoint3(int index, TimeValue) const
{
    const Param* p = Find(index, ParamType::Point3);
    return p ? p->p : Point3();
}

IOResult IParamBlock::Save(ISave* isave) const
{
    for (const Param& p : m_params) {
        // Zeroed first, so the value fields a type does not use are written as zeros and not as
        // leftover memory.
        SavedParam s{};
        s.id = p.desc.id;
        s.type = static_cast<std::int32_t>(p.desc.type);
        switch (p.desc.type) {
        case ParamType::Int:
            // Copies the bits of the integer unchanged. Converting it to float would lose
            // precision for large values.
            std::memcpy(&s.value[0], &p.i, sizeof(int));
            break;
        case ParamType::Float:
            s.value[0] = p.f;
            break;
        case ParamType::Point3:
            s.value[0] = p.p.x;
            s.value[1] = p.p.y;
            s.value[2] = p.p.z;
            break;
        }
        isave->BeginChunk(kParamChunk);
        const IOResult res = isave->Write(&s, sizeof(s), nullptr);
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

// Parameters are matched by id, so their order in the file is free. One without a record keeps its
// current value, and a repeated id leaves the last value read.
IOResult IParamBlock::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == kParamChunk) {
            SavedParam s{};
            if (iload->CurChunkLength() != sizeof(s) || iload->Read(&s, sizeof(s), nullptr) != IO_OK) {
                iload->CloseChunk();
                return IO_ERROR;
            }
            const int index = IDtoIndex(s.id);
            // A record with an unknown id is skipped, but a known id with another type fails the
            // load, since its bytes would be misread.
            if (index >= 0) {
                Param& p = m_params[static_cast<std::size_t>(index)];
                if (static_cast<std::int32_t>(p.desc.type) != s.type) {
                    iload->CloseChunk();
                    return IO_ERROR;
                }
                switch (p.desc.type) {
                case ParamType::Int:
                    std::memcpy(&p.i, &s.value[0], sizeof(int));
                    break;
                case ParamType::Float:
                    p.f = s.value[0];
                    break;
                case ParamType::Point3:
                    p.p = Point3(s.value[0], s.value[1], s.value[2]);
                    break;
                }
            }
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}
