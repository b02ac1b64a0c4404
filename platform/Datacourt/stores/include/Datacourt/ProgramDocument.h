#pragma once
#include <Datacourt/DatacourtExport.h>
// The documents that terminals fetch: program, page and material documents
// (UTF-8 XML, version attribute "v2.0"; formats in docs/content-documents.md).
#include "Datacourt/ProgramRecords.h"

#include <string>

namespace Datacourt {

namespace ProgramModuleNameSpace {

// One material as its document describes it.
struct DATACOURT_EXPORT MaterialRecord
{
    int id = 0;
    std::string materialName; // original name with suffix
    std::string materialType; // static material type word
    std::string fileName;     // stored file name
    unsigned fileSize = 0;    // bytes
    int duration = 0;         // seconds, audio and video
    std::string encryptText;  // CMaterialEncrypt::genEncrpty of the file
};

DATACOURT_EXPORT bool operator==(const MaterialRecord& a, const MaterialRecord& b);

} // namespace ProgramModuleNameSpace

// Root elements of the documents.
DATACOURT_EXPORT extern const char* const kProgramRoot;  // "Program"
DATACOURT_EXPORT extern const char* const kPageRoot;     // "Page"
DATACOURT_EXPORT extern const char* const kMaterialRoot; // "Material"

DATACOURT_EXPORT std::string genTinyXmlDoc(const ProgramModuleNameSpace::Program& program,
                                           const std::string& strVersion);
DATACOURT_EXPORT std::string genTinyXmlDoc(const ProgramModuleNameSpace::Page& page, const std::string& strVersion);
DATACOURT_EXPORT std::string genTinyXmlDoc(const ProgramModuleNameSpace::MaterialRecord& material,
                                           const std::string& strVersion);

// Readers: false, with the record reset, when the text is not such a document.
DATACOURT_EXPORT bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::Program& program);
DATACOURT_EXPORT bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::Page& page);
DATACOURT_EXPORT bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::MaterialRecord& material);

} // namespace Datacourt
