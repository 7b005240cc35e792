#pragma once

#include <QString>
#include <optional>

// How a directory database names and orders things. The directory builder
// writes by these rules and the program reads by them, so both share this file.
namespace directory {

// The main table: one row per entry.
inline const QString kDataTable = QStringLiteral("DATA");
// The entry key that DATA and every table of entry data carry.
inline const QString kKeyColumn = QStringLiteral("_IKEY");
// The configuration rows (columns Key and Value).
inline const QString kApplicationTable = QStringLiteral("Application");
// The one row holding the text shown when nothing is found.
inline const QString kBlankTable = QStringLiteral("Blank");
// One row per field the search window offers.
inline const QString kSearchTable = QStringLiteral("QSearch");
// An order-key column is named with this prefix and its column's name; no
// column the grid shows begins with it.
inline const QString kOrderKeyPrefix = QStringLiteral("_I");

// The order key of an empty value. Non-empty values are ranked from the key
// after it upward, so the range from kEmptyOrderKey + 1 to kLastOrderKey
// holds every entry that has a value. The directory builder ranks by these
// and the search names them; neither writes the numbers itself.
constexpr qint32 kEmptyOrderKey = 1;
// The highest key a search names when it wants every value up to the end; no
// table holds as many rows.
constexpr qint32 kLastOrderKey = 9999999;

// The condition that the order key `key` (an SQL expression) takes part in
// the order: it holds a whole number. A key with a fraction (2.5) has no
// place among whole keys: counted as its whole part it would stand for the
// entry keyed 2. A whole real (3.0) counts as the integer it holds. NULL,
// text and blob keys fail it as they fail every comparison with a number;
// every search passes such a row by, the lookups and the conditions alike.
QString WholeKey(const QString& key);

// A table or column name between square brackets, the one quoting the
// directory's statements use. Brackets have no escape, so a name holding "]"
// (or a NUL, which would cut the statement short) cannot be written there
// faithfully and gives none.
std::optional<QString> QuoteName(const QString& name);
// A text as an SQL string literal, its single quotes doubled; none for a text
// holding a NUL.
std::optional<QString> QuoteLiteral(const QString& text);

// A caption as a stored column name: every blank written as "|".
QString BarSpelled(const QString& caption);
// A stored column name as the user reads it: every "|" shown as a blank.
QString Caption(const QString& storedName);
// The order-key column of a column: "_I" followed by its bar-spelled name.
QString OrderKeyColumn(const QString& column);
// The directory's default ORDER BY list, from the captions of its two
// default sort columns; none when a caption's order key cannot be written
// between brackets.
std::optional<QString> DefaultSort(const QString& caption1, const QString& caption2);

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
