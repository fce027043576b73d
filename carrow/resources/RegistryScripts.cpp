#include "resources/RegistryScripts.h"

#include "resources/ResourceIds.h"

namespace {

// The document class as clients find it in the registry. The class id
// written here is the script's own; documents are created under the class
// object's id (see server/CarrowInterfaces.h), which the type library names.
constexpr const char* kDocumentScript = R"(HKCR
{
    Carrow.CarrowDocument.5 = s 'CarrowDocument Class'
    {
        CLSID = s '{52B85964-59F1-4509-8B0B-26C4B83E6EC2}'
    }
    NoRemove CLSID
    {
        ForceRemove {52B85964-59F1-4509-8B0B-26C4B83E6EC2} = s 'CarrowDocument Class'
        {
            ProgID = s 'Carrow.CarrowDocument.5'
            VersionIndependentProgID = s 'Carrow.CarrowDocument'
            Programmable
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            TypeLib = s '{17554A8F-D921-4195-873D-384D774C1DD1}'
        }
    }
}
)";

} // namespace

const char* RegistryScript(int id)
{
    if (id == kRegistryDocument)
        return kDocumentScript;
    return nullptr;
}
