/*
 * Gives each ModContext its own copies of the matrix and box, and looks up modifier parameters by
 * id in block 0.
 */
#include "host/Modifier.h"

ModContext::ModContext(const Matrix3* m, const Box3* b)
    : tm(m ? new Matrix3(*m) : nullptr), box(b ? new Box3(*b) : nullptr)
{
}

ModContext::ModContext(const ModContext& other) : ModContext(other.tm, other.box) {}

ModContext& ModContext::operator=(const ModContext& other)
{
    if (this != &other) {
        // After the swap the temporary holds the old matrix and box, and its destructor frees
        // them.
        ModContext copy(other);
        std::swap(tm, copy.tm);
        std::swap(box, copy.box);
    }
    return *this;
}

ModContext::~ModContext()
{
    delete tm;
    delete box;
}

int Modifier::GetParamBlockIndex(int id)
{
    IParamBlock* pb = NumParamBlocks() > 0 ? GetParamBlock(0) : nullptr;
    return pb ? pb->IDtoIndex(id) : -1;
}
