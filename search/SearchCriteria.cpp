/*
 * Builds the text of criteria rows and reads value lists back. Pieces is the one reader of a list:
 * WithoutValue removes a value by the numbering Pieces gives, and ValueNumber numbers a row by the
 * field's rows directly above it. Rows and values therefore stay in step only while each field's
 * rows stand together, in list order.
 */
#include "SearchCriteria.h"

namespace criteria {

namespace {

const QString kOrLead = QStringLiteral("     OR ");
const QString kWhereLead = QStringLiteral("Where ");
// Ends every value of a list but the last.
const QString kValueEnd = QStringLiteral("\",");

} // namespace

QString WhereRow(const QString& display, const QString& value)
{
    return kWhereLead + display + QStringLiteral(" = ") + value;
}

QString OrRow(const QString& display, const QString& value)
{
    return kOrLead + display + QStringLiteral(" = ") + value;
}

QString AsWhereRow(const QString& orRow)
{
    return orRow.startsWith(kOrLead) ? kWhereLead + orRow.mid(kOrLead.size()) : orRow;
}

bool CanHold(const QString& value)
{
    return !(u'"' + value).contains(kValueEnd);
}

QString Appended(const QString& list, const QString& value)
{
    const QString quoted = u'"' + value + u'"';
    return list.isEmpty() ? quoted : list + QStringLiteral(", ") + quoted;
}

QStringList Pieces(const QString& list)
{
    QStringList pieces;
    QString rest = list;
    // For the list "a", "b", the pair is found at 2, the piece is "a" with its quotes (3
    // characters), and removing 5 characters leaves "b", which becomes the last piece.
    for (qsizetype end = rest.indexOf(kValueEnd); end >= 0; end = rest.indexOf(kValueEnd)) {
        pieces << rest.left(end + 1);
        // The piece, its comma and the one character after the comma.
        rest.remove(0, end + 3);
    }
    // The last piece, or the whole list when it has no pair; an empty list gives one empty piece.
    pieces << rest;
    return pieces;
}

QString WithoutValue(const QString& list, qsizetype k)
{
    QStringList pieces = Pieces(list);
    if (k < 1 || k > pieces.size())
        return list;
    pieces.removeAt(k - 1);
    return pieces.join(QStringLiteral(", "));
}

qsizetype OrRowIndex(const QList<const SearchField*>& rowFields, const SearchField* field)
{
    // Starting at 1 leaves row 0 out as a follower. For the fields A, A, B and the field A, row 2
    // is returned; an absent field gives the row count.
    for (qsizetype row = 1; row < rowFields.size(); ++row) {
        if (rowFields[row - 1] == field && rowFields[row] != field)
            return row;
    }
    return rowFields.size();
}

qsizetype ValueNumber(const QList<const SearchField*>& rowFields, qsizetype row, const SearchField* field)
{
    qsizetype above = 0;
    // Counts only unbroken matches: for A, A, A and row 2, two rows lie above, so the row holds
    // value 3.
    for (qsizetype r = row - 1; r >= 0 && rowFields[r] == field; --r)
        ++above;
    return above + 1;
}

} // namespace criteria
