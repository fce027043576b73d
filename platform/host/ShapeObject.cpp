#include "host/ShapeObject.h"

#include "host/ILoad.h"
#include "host/ISave.h"

void* ShapeObject::GetInterface(ULONG id)
{
    if (id == I_SHAPE_RECT_RENDER_PARAMS)
        return static_cast<IShapeRectRenderParams*>(this);
    return Object::GetInterface(id);
}

int ShapeObject::CanConvertToType(Class_ID obtype)
{
    return obtype == GENERIC_SHAPE_CLASS_ID ? 1 : Object::CanConvertToType(obtype);
}

Object* ShapeObject::ConvertToType(TimeValue t, Class_ID obtype)
{
    return obtype == GENERIC_SHAPE_CLASS_ID ? this : Object::ConvertToType(t, obtype);
}

Point3 ShapeObject::InterpCurve3D(TimeValue, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::TangentCurve3D(TimeValue, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::InterpPiece3D(TimeValue, int, int, float, int)
{
    return Point3();
}

Point3 ShapeObject::TangentPiece3D(TimeValue, int, int, float, int)
{
    return Point3();
}

IOResult ShapeObject::Save(ISave* isave)
{
    isave->BeginChunk(kShapeRenderChunk);
    const IOResult res = isave->Write(&m_render, sizeof(m_render), nullptr);
    isave->EndChunk();
    return res;
}

IOResult ShapeObject::LoadShapeChunk(ILoad* iload)
{
    if (iload->CurChunkID() != kShapeRenderChunk)
        return IO_OK;
    if (iload->CurChunkLength() != sizeof(ShapeRenderParams))
        return IO_ERROR;
    ShapeRenderParams p;
    if (iload->Read(&p, sizeof(p), nullptr) != IO_OK)
        return IO_ERROR;
    // Values outside what the parameters can mean come only from a broken
    // file; clamp them instead of refusing a scene over a display setting.
    if (p.sides < 3)
        p.sides = 3;
    if (p.vptSides < 3)
        p.vptSides = 3;
    m_render = p;
    return IO_OK;
}

IOResult ShapeObject::Load(ILoad* iload)
{
    IOResult res;
    while ((res = iload->OpenChunk()) == IO_OK) {
        const IOResult r = LoadShapeChunk(iload);
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return res == IO_END ? IO_OK : res;
}
