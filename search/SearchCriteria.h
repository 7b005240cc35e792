#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SearchField;

// The rules by which the search window keeps its criteria: the value list a
// field holds its values in, and the rows that show them. No widget is
// involved; the window applies them to its lists.
//
// A value list holds each value between double quotes, the values joined by
// ", ". The list has no escape: a double quote directly followed by a comma
// always ends a value, both where a value is taken out and where the search
// statement reads the values.
namespace criteria {

// The first row of a field: "Where <display> = <value>".
QString WhereRow(const QString& display, const QString& value);
// Every further row of a field: five blanks, "OR <display> = <value>".
QString OrRow(const QString& display, const QString& value);
// An OR row turned into its field's first row, when the first row went.
QString AsWhereRow(const QString& orRow);

// Whether the value list can hold the (trimmed) value whole. A value that
// holds a double quote directly followed by a comma, or that begins with a
// comma (its opening quote and the comma make that pair), would be read
// back as two values: one criteria row would then stand for two values of
// the field, and removing a row would take out the wrong one.
bool CanHold(const QString& value);
// The list with the value added at its end.
QString Appended(const QString& list, const QString& value);
// The list's pieces, each with the quotes that enclose its value, read the
// way the search statement reads them.
QStringList Pieces(const QString& list);
// The list without its k-th value (counted from 1); the others keep their
// order and their form. A k beyond the list changes nothing.
QString WithoutValue(const QString& list, qsizetype k);

// Where a new OR row of `field` goes among the criteria rows, given the field
// of each row: the index of the first row that follows one of the field's
// rows without being one itself; the number of rows when the field's rows
// are the last ones.
qsizetype OrRowIndex(const QList<const SearchField*>& rowFields, const SearchField* field);
// Which value of `field` the row at `row` holds, counted from 1: one more
// than the field's rows that stand directly above it.
qsizetype ValueNumber(const QList<const SearchField*>& rowFields, qsizetype row, const SearchField* field);

} // namespace criteria
