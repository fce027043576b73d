// Drawing-library boundary representation: walks the faces of a
// representation in face order.
#pragma once

#include "kvdb/KvBrTraverser.h"

class KvBrBrep;
class KvBrFace;
class KvDbEntity;

class KvBrBrepFaceTraverser : public KvBrTraverser {
public:
    // eInvalidInput for a null representation; eNotApplicable when the
    // library knows no faces of its entity (the traverser is then done).
    [[nodiscard]] Kv::ErrorStatus setBrep(const KvBrBrep& brep);
    // The current face; eIteratorDone when the traverser is done.
    [[nodiscard]] Kv::ErrorStatus getFace(KvBrFace& face) const;

private:
    const KvDbEntity* m_entity = nullptr;
};
