#pragma once

#include <QString>
#include <QStringView>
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

// Names (of tables, columns and helpers, as the directory's rows and the
// program's statements give them) compared as SQLite compares them: the
// letters A to Z match a to z, and every other character matches only
// itself, "ß", "É" and the Kelvin sign among them. Every comparison of a name
// goes through these: the whole-Unicode upper case of a name can name another
// table ("Straße" as "STRASSE"), and in Qt grows with the square of a name's
// length. They take time in proportion to the names' length, and copy
// nothing.
int CompareNames(QStringView a, QStringView b); // in the order of the names in capitals
bool SameName(QStringView a, QStringView b);
bool SameName(QStringView a, QLatin1StringView b); // a keyword, say
bool NameStartsWith(QStringView name, QStringView prefix);
// Where `word` first stands in `text`, letter case of A to Z not counting;
// -1 when nowhere.
qsizetype FindInName(QStringView text, QStringView word);
// The name with a to z in capitals and nothing else changed: the same name to
// SQLite, in the form the search writes its tables in.
QString NameInCapitals(const QString& name);

// The form in which plain texts are ranked: upper case by the Unicode default
// mapping, the same on every machine whatever its locale. It takes time in
// proportion to the text's length, for a value of the disc megabytes long.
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
