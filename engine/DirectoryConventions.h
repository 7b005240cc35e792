#pragma once

#include <QString>

// How a directory database names and orders things. The directory builder
// writes by these rules and the program reads by them, so both share this file.
namespace directory {

// A caption as a stored column name: every blank written as "|".
QString BarSpelled(const QString& caption);
// A stored column name as the user reads it: every "|" shown as a blank.
QString Caption(const QString& storedName);
// The order-key column of a column: "_I" followed by its bar-spelled name.
QString OrderKeyColumn(const QString& column);

// The form in which plain texts are ranked: upper case by the Unicode default
// mapping, the same on every machine whatever its locale.
QString OrderText(const QString& plain);
// Orders two texts already in OrderText form by code point: negative, zero or
// positive. Order keys are ranks under this comparison, and the search finds
// them again with it.
int CompareOrderText(const QString& a, const QString& b);

// The 16 key bytes of the field cipher, derived from the captions of the two
// default sort columns (the first one first). Each character of the result is
// one byte, code 0 to 255.
QString convKey(const QString& first, const QString& second);

} // namespace directory
