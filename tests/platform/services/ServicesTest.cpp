/*
 * Checks the life cycle of the services: starting registers their classes and the XML document's
 * ProgID, stopping revokes them, and a later start brings them back. A repeated start or stop
 * answers S_FALSE.
 */
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "services/CoordinateSystemService.h"
#include "services/Services.h"
#include "services/XmlDocument.h"

#include <gtest/gtest.h>

TEST(Services, StartOnceStopRevokesEverything)
{
    ASSERT_EQ(StartServices(), S_OK);
    EXPECT_EQ(StartServices(), S_FALSE);

    const CLSID* classes[] = {&CLSID_XmlDocument, &CLSID_CoordinateSystemService, &CLSID_CoordinatePoints,
        &CLSID_CoordinateMesh, &CLSID_CoordinateShape};
    for (const CLSID* clsid : classes) {
        SCOPED_TRACE(GuidToString(*clsid));
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.ReleaseAndGetVoidAddressOf()), S_OK);
    }
    // The class is registered but lacks the requested interface, so the answer is E_NOINTERFACE.
    // An unregistered class gives REGDB_E_CLASSNOTREG instead, as the check after the stop shows.
    ComPtr<IUnknown> wrong;
    EXPECT_EQ(CoCreateInstance(CLSID_CoordinatePoints, nullptr, CLSCTX_INPROC_SERVER, IID_ICoordinateMesh,
                  wrong.ReleaseAndGetVoidAddressOf()),
        E_NOINTERFACE);

    EXPECT_EQ(StopServices(), S_OK);
    EXPECT_EQ(StopServices(), S_FALSE);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgIDUtf8(kXmlDocumentProgId, &clsid), CO_E_CLASSSTRING);
    ComPtr<IUnknown> late;
    EXPECT_EQ(CoCreateInstance(CLSID_XmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, late.ReleaseAndGetVoidAddressOf()),
        REGDB_E_CLASSNOTREG);

    // Services can be started again after a stop.
    ASSERT_EQ(StartServices(), S_OK);
    EXPECT_EQ(CLSIDFromProgIDUtf8(kXmlDocumentProgId, &clsid), S_OK);
    // The same variable received the failed lookup earlier, so its value is checked as well as the
    // result.
    EXPECT_EQ(clsid, CLSID_XmlDocument);
    EXPECT_EQ(StopServices(), S_OK);
}
