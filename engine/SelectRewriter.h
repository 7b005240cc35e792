#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Splits a plain SELECT over one or more tables into the two statements a
// cursor runs instead of copying the whole result:
//   - the identity scan: the rowid of every table of the FROM list, with the
//     statement's own WHERE and ORDER BY, so the result's order is kept as a
//     list of row identities;
//   - the row fetch: the statement's own column list for one combination of
//     rows, each table's rowid bound to a parameter (?1, ?2, ...).
// Statements this cannot split faithfully (DISTINCT, GROUP BY, LIMIT,
// compound selects, joins written with JOIN, subqueries or functions in the
// column list, parameters, ORDER BY by column number) give no split; the
// cursor then keeps the rows themselves.
struct SelectSplit {
    QString identitySql;
    QString rowSql;
    int tables = 0;
};

std::optional<SelectSplit> SplitSelect(const QString& sql);
