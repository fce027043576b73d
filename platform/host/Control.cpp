/*
 * Implements two transform controllers whose values do not vary with time, so the time arguments
 * go unused and GetValue answers FOREVER. One stores a single local matrix; the other stores a
 * scale and a matrix, multiplied on reading and separated again on writing. Their value setters
 * end by notifying dependents with PART_TM. Saving writes small fixed-size chunks, and loading
 * takes them in whatever order they come and passes over ids it does not know.
 */
#include "host/Control.h"

#include "host/HostClassDesc.h"
#include "host/ILoad.h"
#include "host/ISave.h"

namespace {

// These ids are part of the saved format. A changed id would make Load skip existing data as
// unknown.
constexpr USHORT kMatrixChunk = 0x0100;
constexpr USHORT kScaleChunk = 0x0110;
constexpr USHORT kFlagsChunk = 0x0120;

IOResult WriteMatrix(ISave* isave, USHORT id, const Matrix3& m)
{
    // The matrix is flattened row by row, three floats to a row, so row 3 fills elements 9 to 11.
    // ReadMatrix relies on the same order.
    float rows[12];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r * 3 + c] = m[r][c];
    isave->BeginChunk(id);
    IOResult res = isave->Write(rows, sizeof rows, nullptr);
    // The chunk is ended even when the write failed, so begin and end stay paired; the result is
    // returned afterwards.
    isave->EndChunk();
    return res;
}

IOResult ReadMatrix(ILoad* iload, Matrix3& m)
{
    float rows[12];
    // The length must be exactly twelve floats. Both failure paths return before m is touched, so
    // a rejected chunk leaves the old matrix in place.
    if (iload->CurChunkLength() != sizeof rows)
        return IO_ERROR;
    ULONG n = 0;
    if (iload->Read(rows, sizeof rows, &n) != IO_OK)
        return IO_ERROR;
    for (int r = 0; r < 4; ++r)
        m.SetRow(r, Point3(rows[r * 3], rows[r * 3 + 1], rows[r * 3 + 2]));
    m.ValidateFlags();
    return IO_OK;
}

} // namespace

void Control::SetValue(TimeValue t, SetXFormPacket& packet)
{
    // World is local * parent, so the parent is removed by multiplying its inverse on the right.
    // With a parent moved by 10 in x and a world position of 15, the local offset is 5.
    Matrix3 local = packet.tm * Inverse(packet.parent);
    // Dispatches to the derived class's virtual setter, which must treat the pointer as a Matrix3
    // and copy from it, because local ends with this call.
    SetValue(t, &local, 1, CTRL_ABSOLUTE);
}

MatrixController::MatrixController() : m_local(true) {}

void MatrixController::GetValue(TimeValue, void* val, Interval& valid, GetSetMethod method)
{
    // In relative mode this matrix is both input and output: it arrives as the parent's transform
    // and leaves as the combined one.
    Matrix3* tm = static_cast<Matrix3*>(val);
    *tm = method == CTRL_RELATIVE ? m_local * *tm : m_local;
    valid = FOREVER;
}

void MatrixController::SetValue(TimeValue, void* val, int, GetSetMethod method)
{
    const Matrix3& m = *static_cast<Matrix3*>(val);
    // The relative form multiplies on the right, so the given transform acts after the current
    // one.
    m_local = method == CTRL_RELATIVE ? m_local * m : m;
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
}

IOResult MatrixController::Save(ISave* isave)
{
    return WriteMatrix(isave, kMatrixChunk, m_local);
}

IOResult MatrixController::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        // ReadMatrix runs only when the id matches; other chunks are closed unread.
        if (iload->CurChunkID() == kMatrixChunk && ReadMatrix(iload, m_local) != IO_OK)
            return IO_ERROR;
        iload->CloseChunk();
    }
    // IO_END is the normal way out of the loop and counts as success; another code is passed on as
    // a failure.
    return res == IO_END ? IO_OK : res;
}

ReferenceTarget* MatrixController::Clone(RemapDir& remap)
{
    auto* copy = new MatrixController();
    copy->m_local = m_local;
    BaseClone(this, copy, remap);
    return copy;
}

WrapperTMController::WrapperTMController() : m_matrix(true), m_scale(1.0f, 1.0f, 1.0f) {}

void* WrapperTMController::GetInterface(ULONG id)
{
    if (id == I_WRAPPER_TM_CONTROL)
        return static_cast<IWrapperTMControl*>(this);
    return Control::GetInterface(id);
}

void WrapperTMController::GetValue(TimeValue, void* val, Interval& valid, GetSetMethod method)
{
    Matrix3* tm = static_cast<Matrix3*>(val);
    // The scale stands on the left, so it acts on points before the matrix does.
    Matrix3 local = ScaleMatrix(m_scale) * m_matrix;
    *tm = method == CTRL_RELATIVE ? local * *tm : local;
    valid = FOREVER;
}

void WrapperTMController::SetValue(TimeValue, void* val, int, GetSetMethod method)
{
    const Matrix3& m = *static_cast<Matrix3*>(val);
    // Works out the full local transform first, then divides the scale out on the left. With a
    // uniform scale of 2 and a requested uniform scaling of 6, m_matrix becomes a scaling by 3 and
    // GetValue again yields 6.
    Matrix3 local = method == CTRL_RELATIVE ? ScaleMatrix(m_scale) * m_matrix * m : m;
    // Keep the separate scale: the matrix takes what remains of the product.
    m_matrix = Inverse(ScaleMatrix(m_scale)) * local;
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
}

void WrapperTMController::SetMatrix(const Matrix3& m)
{
    m_matrix = m;
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
}

void WrapperTMController::SetScale(const Point3& s)
{
    // Unlike SetValue, this does not compensate in m_matrix, so the node's resulting transform
    // changes with the scale.
    m_scale = s;
    NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
}

Control* WrapperTMController::GetInnerController()
{
    // The default is made at most once. m_innerMade tells a wrapper that never had an inner
    // controller from one whose inner controller was taken away, which keeps answering null.
    if (!m_inner && !m_innerMade) {
        m_innerMade = true;
        ReplaceReference(0, new MatrixController());
    }
    return m_inner;
}

void WrapperTMController::SetInnerController(Control* inner)
{
    // Set for a null argument too, so passing null leaves the wrapper without an inner controller
    // instead of prompting a default later.
    m_innerMade = true;
    ReplaceReference(0, inner);
}

RefTargetHandle WrapperTMController::GetReference(int i)
{
    return i == 0 ? m_inner : nullptr;
}

void WrapperTMController::SetReference(int i, RefTargetHandle rtarg)
{
    if (i == 0)
        m_inner = dynamic_cast<Control*>(rtarg);
}

RefResult WrapperTMController::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage)
{
    // The inner controller does not move a wrapped node: its changes stop here.
    return REF_STOP;
}

IOResult WrapperTMController::Save(ISave* isave)
{
    if (WriteMatrix(isave, kMatrixChunk, m_matrix) != IO_OK)
        return IO_ERROR;
    float s[3] = {m_scale.x, m_scale.y, m_scale.z};
    isave->BeginChunk(kScaleChunk);
    IOResult res = isave->Write(s, sizeof s, nullptr);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    // Bit 0 carries m_innerMade beside the baked bit, without overlap: both set gives 0x00020001.
    DWORD flags = (TestAFlag(WRAPPER_TM_BAKED) ? WRAPPER_TM_BAKED : 0) | (m_innerMade ? 1u : 0u);
    isave->BeginChunk(kFlagsChunk);
    res = isave->Write(&flags, sizeof flags, nullptr);
    isave->EndChunk();
    return res;
}

IOResult WrapperTMController::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        switch (iload->CurChunkID()) {
        case kMatrixChunk:
            if (ReadMatrix(iload, m_matrix) != IO_OK)
                return IO_ERROR;
            break;
        case kScaleChunk: {
            float s[3];
            if (iload->CurChunkLength() != sizeof s || iload->Read(s, sizeof s, nullptr) != IO_OK)
                return IO_ERROR;
            m_scale = Point3(s[0], s[1], s[2]);
            break;
        }
        case kFlagsChunk: {
            DWORD flags = 0;
            if (iload->CurChunkLength() != sizeof flags || iload->Read(&flags, sizeof flags, nullptr) != IO_OK)
                return IO_ERROR;
            if (flags & WRAPPER_TM_BAKED)
                SetAFlag(WRAPPER_TM_BAKED);
            // Restoring this keeps a wrapper saved after losing its inner controller from growing
            // a new default on the next request.
            m_innerMade = (flags & 1u) != 0;
            break;
        }
        default:
            break;
        }
        iload->CloseChunk();
    }
    return res == IO_END ? IO_OK : res;
}

ReferenceTarget* WrapperTMController::Clone(RemapDir& remap)
{
    auto* copy = new WrapperTMController();
    copy->m_matrix = m_matrix;
    copy->m_scale = m_scale;
    copy->m_innerMade = m_innerMade;
    if (TestAFlag(WRAPPER_TM_BAKED))
        copy->SetAFlag(WRAPPER_TM_BAKED);
    // Cloning goes through the remap, so the copy refers to the cloned inner controller and not to
    // the original's.
    if (m_inner)
        copy->ReplaceReference(0, remap.CloneRef(m_inner));
    BaseClone(this, copy, remap);
    return copy;
}

ClassDesc* GetMatrixControllerDesc()
{
    // Built on the first call and shared by later ones; callers must not delete it.
    static HostClassDesc<MatrixController> desc("MatrixController", CTRL_MATRIX3_CLASS_ID,
                                                MATRIX_CONTROL_CLASS_ID);
    return &desc;
}

ClassDesc* GetWrapperTMControllerDesc()
{
    static HostClassDesc<WrapperTMController> desc("WrapperTMController", CTRL_MATRIX3_CLASS_ID,
                                                   WRAPPER_TM_CONTROL_CLASS_ID);
    return &desc;
}
