/*
 * Checks fetched materials against the size and SHA-256 checksum their documents state. A first
 * pass sorts documents and files by id, so their order in the result does not matter; a second
 * pairs and compares them. Mismatches are gathered as text, one line each, and nCompared tells a
 * clean result from one where nothing was compared.
 */
#include "StatedMaterials.h"

#include <Datacourt/ProgramDocument.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <map>

SStatedMaterials compareStatedMaterials(const uplinqwire::SFetchResult& result)
{
    SStatedMaterials compared;
    std::map<uint32_t, Datacourt::ProgramModuleNameSpace::MaterialRecord> documents;
    // Points into result.files, so the contents are not copied; of two files with the same id the
    // later one counts.
    std::map<uint32_t, const uplinqwire::SPublishedFile*> files;
    for (const uplinqwire::SPublishedFile& file : result.files) {
        if (file.nKind == uplinqwire::kFileMaterialDoc) {
            Datacourt::ProgramModuleNameSpace::MaterialRecord record;
            if (!Datacourt::parseTinyXmlDoc(std::string(file.data.begin(), file.data.end()), record))
                compared.strMismatches += "material document " + std::to_string(file.nId) + " does not read\n";
            // Stored even when it did not parse, so its material is still compared and not also
            // reported as lacking a document.
            documents[file.nId] = record;
        } else if (file.nKind == uplinqwire::kFileMaterial) {
            files[file.nId] = &file;
        }
    }
    for (const auto& [nId, pFile] : files) {
        const auto found = documents.find(nId);
        if (found == documents.end()) {
            compared.strMismatches += "material " + std::to_string(nId) + " came without its document\n";
            continue;
        }
        ++compared.nCompared;
        const QByteArray bytes(reinterpret_cast<const char*>(pFile->data.data()), int(pFile->data.size()));
        // toHex gives lower-case digits and the comparison is exact, so a checksum stated in upper
        // case counts as a mismatch.
        const std::string strChecksum =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
        const std::string strWhat = "material " + std::to_string(nId) + " (" + found->second.materialName + ")";
        if (uint64_t(found->second.fileSize) != pFile->data.size())
            compared.strMismatches += strWhat + ": stated " + std::to_string(found->second.fileSize) +
                " bytes, received " + std::to_string(pFile->data.size()) + "\n";
        if (found->second.encryptText != strChecksum)
            compared.strMismatches +=
                strWhat + ": stated checksum " + found->second.encryptText + ", received " + strChecksum + "\n";
    }
    return compared;
}
