#pragma once
// What a terminal received against what the package said of it: every
// material document states the size (fileSize) and SHA-256 (encryptText) of
// the material file that came with it. Shared by the tests that release to
// simulated terminals.
#include <Uplinqwire/PublishClient.h>

#include <string>

struct SStatedMaterials
{
    int nCompared = 0;         // material files compared with their documents
    std::string strMismatches; // one line per difference; empty when none
};

// Compares each material file received with the material document of its
// id; a file without a document counts as a difference.
SStatedMaterials compareStatedMaterials(const uplinqwire::SFetchResult& result);
