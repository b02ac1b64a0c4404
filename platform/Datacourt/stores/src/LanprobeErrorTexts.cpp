/*
 * Supplies the user-visible messages for the LAN discovery library's error codes. A constant table
 * pairs codes with English texts, and registerLanprobeErrorTexts translates them one by one and
 * hands them to the error manager under ModuleLanprobe. Translation happens at that moment, so the
 * translators have to be installed before the call, and a later change of language needs another
 * call.
 */
#include "LanprobeErrorTexts.h"

#include "Datacourt/CErrorInfoMgr.h"
#include "Datacourt/DatacourtError.h"

#include <Lanprobe/Lanprobe.h>

#include <QCoreApplication>

namespace Datacourt {

namespace {

struct LanprobeText
{
    // Filled from the library's own constants, so a renumbering in its header carries over with a
    // rebuild.
    int nCode;
    // The untranslated English literal, which is also the key for finding its translation;
    // rewording it loses the translation until the translation files follow.
    const char* szText;
};

// QT_TRANSLATE_NOOP merely marks a literal for the translation tools and leaves it unchanged; the
// lookup comes at registration. Long texts are built from adjacent literals that the compiler
// joins, so a piece needs its own trailing space. Several texts tell the user that nothing was
// sent or what is still remembered, so they must be kept in step with what the library does when
// it returns that code.
const LanprobeText kTexts[] = {
    {LANPROBE_ERR_LOCKED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device is locked.")},
    {LANPROBE_ERR_WRONG_PASSWORD, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The password is incorrect.")},
    {LANPROBE_ERR_NOT_STARTED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "LAN discovery is not running.")},
    {LANPROBE_ERR_BAD_ARGUMENT, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Invalid parameter.")},
    {LANPROBE_ERR_NO_DEVICE, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device was not found on the local network.")},
    {LANPROBE_ERR_NO_ANSWER, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device did not answer.")},
    {LANPROBE_ERR_RESET_FILE_REFUSED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device refused the reset file.")},
    {LANPROBE_ERR_RESET_FILE_MISSING,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The reset file does not exist or cannot be read.")},
    {LANPROBE_ERR_RESET_FILE_TOO_LARGE, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The reset file is too large.")},
    {LANPROBE_ERR_RESET_FILE_NOT_REGULAR, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The reset file is not a regular file.")},
    {LANPROBE_ERR_PATH_TOO_LONG, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The path of the reset file is too long.")},
    {LANPROBE_ERR_BAD_ANSWER, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device's answer is malformed.")},
    {LANPROBE_ERR_NETWORK, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The local network cannot be used.")},
    {LANPROBE_ERR_ALREADY_ACTIVATED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device is already activated.")},
    {LANPROBE_ERR_REFUSED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device refused the operation.")},
    {LANPROBE_ERR_UNSUPPORTED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device does not support this operation.")},
    {LANPROBE_ERR_TEXT_TOO_LONG, QT_TRANSLATE_NOOP("CErrorInfoMgr", "A text is too long for the device.")},
    {LANPROBE_ERR_ALREADY_STARTED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "LAN discovery is already running.")},
    {LANPROBE_ERR_IN_CALLBACK,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "LAN discovery cannot be started or stopped from its own callback.")},
    {LANPROBE_ERR_NOT_ACTIVATED, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device is not activated.")},
    {LANPROBE_ERR_NOT_PROVEN,
     QT_TRANSLATE_NOOP("CErrorInfoMgr",
                       "The device could not prove that it knows the password or reset file: "
                       "another device may be answering in its place. The request was not sent; that device "
                       "learned at most whether one guess of the password or reset file was right.")},
    {LANPROBE_ERR_NOT_RECORDED,
     QT_TRANSLATE_NOOP("CErrorInfoMgr",
                       "The list of this client's terminals could not be written: a password or change the "
                       "device took is remembered only until this client ends, and a pick of where a terminal's "
                       "commands go is not made.")},
    {LANPROBE_ERR_SEVERAL_SERIALS,
     QT_TRANSLATE_NOOP("CErrorInfoMgr",
                       "Several terminals claim this MAC address and this client knows none of them by it: "
                       "nothing was sent.")},
    {LANPROBE_ERR_MAC_OF_ANOTHER,
     QT_TRANSLATE_NOOP("CErrorInfoMgr",
                       "The MAC address shown for this terminal is not the one it said: nothing was sent.")},
    {LANPROBE_ERR_BAD_FIELDS,
     QT_TRANSLATE_NOOP("CErrorInfoMgr",
                       "The change names network parameters this client does not know: nothing was sent.")},
};

} // namespace

void registerLanprobeErrorTexts(CErrorInfoMgr& errors)
{
    // The context given to translate must equal the one in the table's macros, or no translation
    // is found. In that case translate returns the English source, so LANPROBE_ERR_LOCKED is
    // registered as "The device is locked."
    for (const LanprobeText& text : kTexts)
        errors.RegisterErrorText(ModuleLanprobe, text.nCode, QCoreApplication::translate("CErrorInfoMgr", text.szText));
}

} // namespace Datacourt
