// Drawing-library boundary representation: one face of a representation,
// as a face traverser hands it out. Its kernel entity carries the face's
// named attributes.
#pragma once

#include "kvdb/KvBrEntity.h"

class KvBrFace : public KvBrEntity {
public:
    // Position of the face in its representation, from 1; 0 for a null face.
    int faceNumber() const { return m_number; }

private:
    friend class KvBrBrepFaceTraverser;
    int m_number = 0;
};
