/*
 * Keeps one constant table of time zones and fills selectors from it in two forms, with the zone
 * string or the zone number as each entry's data. Both forms follow the table's order, but the
 * number form has "Local Time" in front, so a zone stands one row lower there. Texts are
 * translated while a selector is being filled, in the context the caller passes; entries already
 * added keep their text until the selector is filled again. zoneValueIndex searches the string
 * form.
 */
#include "TimeZoneTable.h"

#include <QComboBox>
#include <QCoreApplication>

namespace Fleetdeck {

namespace {

// Texts are translated in the showing page's context, the time zone page's
// being the one they are listed under.
const STimeZoneEntry kTimeZones[kTimeZoneCount] = {
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-11:00) Midway Island, Samoa"), "GMT-11:00", 2},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-10:00) Hawaii"), "GMT-10:00", 3},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-09:00) Alaska"), "GMT-09:00", 4},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-08:00) Pacific Time (US & Canada), Tijuana"),
     "GMT-08:00", 5},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-07:00) Mountain Time (US & Canada), Arizona"),
     "GMT-07:00", 6},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-06:00) Central Time (US & Canada), Mexico City"),
     "GMT-06:00", 7},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-05:00) Eastern Time (US & Canada), Bogota, Lima, Qto"),
     "GMT-05:00", 8},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-04:30) Caracas"), "GMT-04:30", 9},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-04:00) Atlantic Time (Canada), Caracas, La Paz"),
     "GMT-04:00", 10},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-03:30) Newfoundland"), "GMT-03:30", 11},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-03:00) Brassila, Buenos Aires, Georgetown, Falkland Is"),
     "GMT-03:00", 12},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-02:00) Mid-Atlantic, Ascension Is., St. Helena"),
     "GMT-02:00", 13},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT-01:00) Azores, Cape Verde Islands"), "GMT-01:00", 14},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog",
                       "(GMT) Dublin, Edinburgh, London, Casablanca, Monrovia, Lisbon"),
     "GMT", 15},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog",
                       "(GMT+01:00) Amsterdam, Berlin, Brussels, Madrid, Paris, Rome"),
     "GMT+01:00", 16},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+02:00) Cairo, Helsinki, Kaliningrad, South Africa"),
     "GMT+02:00", 17},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+03:00) Baghdad, Riyadh, Moscow, Nairobi, Istanbul"),
     "GMT+03:00", 18},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+03:30) Teheran"), "GMT+03:30", 19},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+04:00) Abu Dhabi, Baku, Muscat, Tbilisi"), "GMT+04:00",
     20},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+04:30) Kabul"), "GMT+04:30", 21},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+05:00) Ekaterinburg, Islamabad, Karachi, Tashkent"),
     "GMT+05:00", 22},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+05:30) Madras, Bombay, New Delhi"), "GMT+05:30", 23},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+05:45) Kathmandu"), "GMT+05:45", 24},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+06:00) Almaty, Colombo, Dhaka"), "GMT+06:00", 25},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+06:30) Rangoon"), "GMT+06:30", 26},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+07:00) Bangkok, Hanoi, Jakarta, Novosibirsk"),
     "GMT+07:00", 27},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+08:00) Beijing, Hong Kong, Perth, Singapore, Taipei"),
     "GMT+08:00", 28},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+09:00) Osaka, Sapporo, Seoul, Tokyo, Yakutsk"),
     "GMT+09:00", 29},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+09:30) Darwin, Arteleku"), "GMT+09:30", 30},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+10:00) Canberra, Guam, Melbourne, Sydney, Vladivostok"),
     "GMT+10:00", 31},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+11:00) Magadan, New Caledonia, Solomon Islands"),
     "GMT+11:00", 32},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+12:00) Auckland, Wellington, Fiji, Marshall Island"),
     "GMT+12:00", 33},
    {QT_TRANSLATE_NOOP("Fleetdeck::TimeLocConfigDialog", "(GMT+13:00) Nuku'alofa"), "GMT+13:00", 34},
};

// Looks the text up at run time, since the table holds only marked source texts. Where the context
// has no translation, Qt returns the source text itself, so an entry is shown in English rather
// than blank.
QString translated(const char* szContext, const char* szText)
{
    return QCoreApplication::translate(szContext, szText);
}

} // namespace

// The index must lie in 0 to 32; the assertion checks this only in builds that keep Q_ASSERT. Zone
// numbers run without a gap from 2 to 34, so an entry's number is its index plus 2: index 26 is
// "GMT+08:00" with number 28. The reference points into the constant table and stays valid for the
// whole run.
const STimeZoneEntry& timeZoneEntry(int nIndex)
{
    Q_ASSERT(nIndex >= 0 && nIndex < kTimeZoneCount);
    return kTimeZones[nIndex];
}

void fillZoneValueSelector(QComboBox* pSelector, const char* szContext)
{
    if (!pSelector)
        return;
    // Clearing and refilling changes the current index, so slots already connected to the
    // selector's index signals run during the fill.
    pSelector->clear();
    // The zone is stored as a QString because zoneValueIndex compares the data with a QString.
    for (const STimeZoneEntry& entry : kTimeZones)
        pSelector->addItem(translated(szContext, entry.szText), QString::fromLatin1(entry.szZone));
    pSelector->setCurrentIndex(0);
}

void fillZoneNumberSelector(QComboBox* pSelector, const char* szContext)
{
    if (!pSelector)
        return;
    pSelector->clear();
    // This text is listed under the context of the time adjustment page; another context shows it
    // untranslated unless it has an entry of its own.
    pSelector->addItem(translated(szContext, QT_TRANSLATE_NOOP("Fleetdeck::TimeAdjustConfigDlg", "Local Time")),
                       kLocalTimeZoneNumber);
    // The row can't stand in for the number: "GMT+08:00" is in row 27 here but carries 28, while
    // row 0 carries 0. Callers have to take the number from the current data.
    for (const STimeZoneEntry& entry : kTimeZones)
        pSelector->addItem(translated(szContext, entry.szText), entry.nZoneNumber);
    pSelector->setCurrentIndex(0);
}

int zoneValueIndex(const QComboBox* pSelector, const QString& strZone)
{
    if (!pSelector)
        return -1;
    // The whole value has to match. "GMT" therefore finds its own entry and not "GMT-11:00", which
    // stands earlier and begins with the same letters, and "gmt+08:00" finds none.
    return pSelector->findData(strZone, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace Fleetdeck
