#pragma once

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Splits a plain SELECT over one or more tables into the two statements a
// cursor runs instead of copying the whole result:
//   - the identity scan: the rowid of every table of the FROM list, with the
//     statement's own WHERE and ORDER BY, so the result's order is kept as a
//     list of row identities;
//   - the row fetch: the statement's own column list for one combination of
//     rows, each table's rowid bound to a parameter (?1, ?2, ...).
// A table's rowid is named as `rowidName` answers for the table's name (as
// written, unquoted): a column can take the name rowid and hide the row's
// identity behind it. A table for which it has no answer gives no split.
//
// The values the statement compares with (a whole number or a quoted text
// right after =, <, > and the like) become parameters of the identity scan:
// statements that differ only in them, such as the record queries of one
// table for different entries, then share one prepared scan.
// Statements this cannot split faithfully (DISTINCT, GROUP BY, LIMIT,
// compound selects, joins written with JOIN, subqueries, functions or names
// given to columns in the column list, parameters, ORDER BY by column number)
// give no split; the cursor then keeps the rows themselves.
using SqlValue = std::variant<qint64, QByteArray>; // a whole number, or text in UTF-8

struct SelectSplit {
    QString identitySql;
    std::vector<SqlValue> identityValues; // for ?1, ?2, ... of the identity scan
    QString rowSql;
    int tables = 0;
    // The name of each table of the FROM list, unquoted, in the order of
    // the row fetch's parameters.
    std::vector<QString> tableNames;
};

using RowidNameLookup = std::function<std::optional<QString>(const QString& table)>;

std::optional<SelectSplit> SplitSelect(const QString& sql, const RowidNameLookup& rowidName);
