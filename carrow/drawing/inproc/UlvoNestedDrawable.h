#pragma once
// The wrapper handed to the geometry sink for a drawable that another one
// draws (a block's entities, a reference's attributes). The library object
// belongs to the drawing in progress, which closes it after the draw; the
// wrapper holds an open of its own on a database object and closes only
// that one when it is destroyed, so the drawing's open is left alone. Null
// when no wrapper can be made (or the object cannot be opened again).

#include <memory>

class DrawingDrawable;
class KvGiDrawable;

std::unique_ptr<DrawingDrawable> UlvoWrapNestedDrawable(KvGiDrawable* drawable);
