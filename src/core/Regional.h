#pragma once

#include <QString>

// Checks of the machine the program starts on.
namespace zat {

// Locale items by their platform numbers (14 decimal separator, 15 thousands separator,
// 31 short-date pattern, 4099 time pattern), read from the POSIX locale the program runs under.
QString GetLocaleValue(int item);
// The locale must write dates as DD/MM/YYYY, times as HH:MM:SS, "." for decimals and "," for
// thousands; the message of the last failing check comes back in `message`.
bool RegionalSettingsOK(QString& message);
// No other instance running and the regional settings right; otherwise tells and ends.
void VerifyStartConditions();
// The lock that keeps a second instance out; ZAT_INSTANCE_LOCK names its file.
bool acquireInstanceLock();
void releaseInstanceLock();

} // namespace zat
