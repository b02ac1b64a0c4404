#pragma once
#include <QString>

#include <string>

namespace Datacourt {

// The token of a remembered login. The database keeps only its record: a
// random nonce and the SHA-256 digest of the token. The token itself is
// derived again from the nonce with the installation's key (the
// foundation library's encryption parameters, kept owner-only beside the
// program), so a copy of the database alone gives no way in.
// Any thread; no state of its own.
namespace LoginToken {

// Issues a new token and its record; false when there is no installation
// key or no random nonce.
bool issue(std::string& strToken, QString& strRecord);
// The token of a record, or an empty text when the record is not one of
// this installation (an earlier format, another key, damage).
std::string tokenOf(const QString& strRecord);
// True when strToken is the token of the record; the digests are compared
// in constant time.
bool matches(const QString& strRecord, const std::string& strToken);

} // namespace LoginToken
} // namespace Datacourt
