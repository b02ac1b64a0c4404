// Packing a folder into a plain zip and unpacking one into a folder, over
// libzip. Stateless; any thread. Every failure is logged once with its reason.
#pragma once

#if defined(SCHEMASHIFT_BUILDING)
#define SCHEMASHIFT_EXPORT __attribute__((visibility("default")))
#else
#define SCHEMASHIFT_EXPORT
#endif

class SCHEMASHIFT_EXPORT CZipAndUnzip
{
public:
    // Writes every file below szDirPath into szZipPath (replaced when it
    // exists), entry names relative to the folder with '/' between parts,
    // folders as their own entries. Symbolic links are skipped, never
    // followed. nLevel 0 stores, 1 to 9 deflate at that level. A non-empty
    // szPassword encrypts each file with AES-256. Answers 1 on success and 0
    // on any failure, after removing the partly written zip.
    static int CompressFromDirToZip(const char* szZipPath, const char* szDirPath, int nLevel, const char* szPassword);

    // Unpacks szZipPath below szDirPath (created when missing). An entry whose
    // name is absolute or climbs out with ".." is refused and fails the whole
    // call. Answers 1 on success, 0 on failure (files written so far stay).
    static int UncompressZipToDir(const char* szZipPath, const char* szDirPath, const char* szPassword);
};
