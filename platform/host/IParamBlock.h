// Host stand-in: a parameter block, the typed values of an object or a
// modifier, addressed by index and found by parameter id (IDtoIndex). Values
// are not animated here: a value set at any time holds at every time, so
// validity intervals stay FOREVER.
//
// SetValue and GetValue answer FALSE for an index outside the block or a
// value of another type than the parameter's; nothing changes then.
#pragma once

#include "host/Interval.h"
#include "host/IOResult.h"
#include "host/Point3.h"
#include "host/TimeValue.h"
#include "win/WinTypes.h"

#include <initializer_list>
#include <vector>

class ISave;
class ILoad;

enum class ParamType { Int = 0, Float = 1, Point3 = 2 };

struct ParamBlockDesc {
    int id = 0;
    ParamType type = ParamType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    Point3 defaultPoint;
};

class IParamBlock {
public:
    explicit IParamBlock(std::initializer_list<ParamBlockDesc> params);
    IParamBlock(const IParamBlock&) = default;
    IParamBlock& operator=(const IParamBlock&) = default;

    int NumParams() const { return static_cast<int>(m_params.size()); }
    // -1 when no parameter has that id.
    int IDtoIndex(int id) const;
    int IndextoID(int index) const;
    // Answers Float for an index outside the block; check NumParams first.
    ParamType GetParameterType(int index) const;

    BOOL SetValue(int index, TimeValue t, int v);
    BOOL SetValue(int index, TimeValue t, float v);
    BOOL SetValue(int index, TimeValue t, const Point3& v);
    BOOL GetValue(int index, TimeValue t, int& v, Interval& ivalid) const;
    BOOL GetValue(int index, TimeValue t, float& v, Interval& ivalid) const;
    BOOL GetValue(int index, TimeValue t, Point3& v, Interval& ivalid) const;
    // The value, or the type's zero for a wrong index or type.
    int GetInt(int index, TimeValue t = 0) const;
    float GetFloat(int index, TimeValue t = 0) const;
    Point3 GetPoint3(int index, TimeValue t = 0) const;

    // One chunk per parameter (kParamChunk) holding id, type and value. Load
    // reads the chunks of the current level; a chunk for an unknown id is
    // skipped, one whose type or length does not match is an error.
    IOResult Save(ISave* isave) const;
    IOResult Load(ILoad* iload);

    static constexpr unsigned short kParamChunk = 0x2500;

private:
    struct Param {
        ParamBlockDesc desc;
        int i = 0;
        float f = 0.0f;
        Point3 p;
    };
    const Param* Find(int index, ParamType type) const;
    std::vector<Param> m_params;
};
