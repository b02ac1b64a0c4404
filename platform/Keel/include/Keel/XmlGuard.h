// The limits every XML text the client reads is held to before an XML
// library (TinyXML, libxml2, Qt) sees it: a size limit, whole, valid UTF-8,
// no document type (so no entities beyond the five predefined ones), markup
// that every one of those libraries splits into the same tags, and elements
// nested at most kMaxDepth deep.
//
// The libraries parse elements recursively, so a deeply nested text runs the
// reading thread out of stack; TinyXML also trusts a UTF-8 lead byte and
// steps past the end of a text cut inside a character. Depth is counted by a
// tokenizer that reads tags, comments, CDATA sections and processing
// instructions as XML defines them, so markup inside them never moves the
// count, and it refuses what the libraries would read apart: TinyXML ends a
// processing instruction at its first '>' and reads quoted values in one
// that starts "<?xml", and Qt decodes a text by its declared encoding. One
// pass without recursion and without allocation. Any thread.
#pragma once
#include <Keel/KeelExport.h>

#include <cstddef>
#include <string>

namespace Keel {
namespace XmlGuard {

enum EXmlRefusal : int
{
    XmlAccepted = 0,
    XmlTooLarge = 1,  // more bytes than the reader's limit
    XmlDoctype = 2,   // a document type or another declaration ("<!" other than a comment or CDATA)
    XmlTooDeep = 3,   // elements nested more than kMaxDepth deep
    XmlBadUtf8 = 4,   // bytes that are no whole, valid UTF-8 character
    XmlMalformed = 5, // a tag or processing instruction that the libraries could read apart, a NUL byte,
                      // or an encoding other than UTF-8
};

// Elements a text may nest: far above any document the client writes or a
// terminal answers (about a dozen), far below what a thread's stack holds.
constexpr int kMaxDepth = 256;
// Stored documents (programs, pages, materials, schedules, templates,
// captions): a program of many pages is a few megabytes.
constexpr std::size_t kMaxDocumentBytes = 64u * 1024u * 1024u;
// Answers of terminals and devices (the uplink carries at most 1 MiB).
constexpr std::size_t kMaxAnswerBytes = 1024u * 1024u;

// Category of the calling thread's last error (Keel::Error) that GuardXml
// sets on a refusal; the code is the EXmlRefusal.
constexpr int kErrorCategory = 14;

// What is wrong with the text, XmlAccepted when nothing is: the size first,
// then UTF-8, then the markup from its start, whose first fault is the
// reason. Faults that hide no tag (an end tag of another element, a text
// cut off inside its markup) are left to the parser, as is a text without
// markup.
KEEL_EXPORT EXmlRefusal CheckXml(const char* pText, std::size_t nSize, std::size_t nMaxBytes);

// The reason as a phrase ("elements nested more than 256 deep").
KEEL_EXPORT const char* RefusalText(EXmlRefusal eRefusal);

// CheckXml on strText; a refusal is logged once, naming the document
// (szDocument, such as "Program document"), and becomes the thread's last
// error {kErrorCategory, refusal}.
KEEL_EXPORT EXmlRefusal GuardXml(const std::string& strText, const char* szDocument, std::size_t nMaxBytes);

} // namespace XmlGuard
} // namespace Keel
