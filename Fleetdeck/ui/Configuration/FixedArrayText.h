// The fixed-size character fields of uplink SDK records: zero-padded, with
// no terminating zero when the text fills the field. Every field is read and
// written with its own width, never beyond it. Any thread.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

namespace Fleetdeck {

// The field's bytes up to the first zero (or all of them), as a byte string.
std::string fixedArrayString(const char* pField, size_t nWidth);
// The same converted with the toolkit's code page.
QString fixedArrayText(const char* pField, size_t nWidth);
// Zero-fills the field and copies the text into it, cut to the field's width
// at a whole UTF-8 character.
void setFixedArray(char* pField, size_t nWidth, const QByteArray& baText);

template<size_t N>
std::string fixedArrayString(const char (&field)[N])
{
    return fixedArrayString(field, N);
}

template<size_t N>
QString fixedArrayText(const char (&field)[N])
{
    return fixedArrayText(field, N);
}

template<size_t N>
void setFixedArray(char (&field)[N], const QByteArray& baText)
{
    setFixedArray(field, N, baText);
}

} // namespace Fleetdeck
