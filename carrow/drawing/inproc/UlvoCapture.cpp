#include "drawing/inproc/UlvoCapture.h"

// The world draw of the capture and its traits are not built yet: until
// they are, nothing is drawn (the drawable is reported as not drawn) and no
// traits exist, so contexts answer their empty values.
bool UlvoCaptureDrawable(KvGiDrawable*, DrawingTransfer*)
{
    return false;
}

KvGiSubEntityTraits* UlvoCaptureTraits()
{
    return nullptr;
}
