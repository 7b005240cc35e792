#pragma once

#include "engine/VDatabase.h"

#include <QString>
#include <limits>
#include <memory>
#include <optional>

// The rows of one table in the order of one field's order key, reached by
// key rather than by position: the first row at or above a key, and the
// greatest key. That is all the rank finder needs of a table: keys
// rise with the values, so a binary search over the key values finds where
// a value stands, and the engine finds each row by one index seek.
//
// Only rows whose key is a number within kKeyLimit of nought are reached,
// by every way of reading alike; any other row, its key a NULL, a text or a
// blob (which SQLite sorts below or above every number), a number with a
// fraction or a number beyond those bounds, has no place in the order and is
// passed by as though the table did not hold it. A whole real counts as the
// integer it holds: a column declared REAL holds every key as a real (3.0).
//
// Nothing is kept beyond the object, which lives for one lookup.
class RowsByKey {
public:
    // One row reached.
    struct Row {
        qint64 key;     // the order key, a whole number
        QString stored; // the field's value as stored, enciphered
    };

    // Below every order key: from() of it gives the first row.
    static constexpr qint64 kBelowEvery = std::numeric_limits<qint64>::min();
    // Only keys within these bounds are read, so that the search's
    // arithmetic on them never overflows; a directory's keys are far
    // smaller.
    static constexpr qint64 kKeyLimit = qint64(1) << 61;

    // The rows of `table` by the order key of `field` (the column "_I" +
    // field; the names as the finder is given them). Where one of the
    // table's indexes serves the order key, each row is one index seek away.
    // Where none does, SQLite would read through the whole table for every
    // seek; the table's rows are then read in the key's order once, for
    // this lookup alone, and reached by a binary search over that order.
    // A row's stored value is read no further than its first `storedUnits`
    // UTF-16 units (whole when that is negative): a lookup compares only the
    // beginning of a value, which may be megabytes long.
    // Throws RuntimeException when the table or either column is not there,
    // or the statement fails; the database's error tells why.
    static std::unique_ptr<RowsByKey> open(VDatabase& database, const QString& table, const QString& field,
                                           qsizetype storedUnits);

    virtual ~RowsByKey() = default;

    // The row of the smallest key at or above `key`; none when every key
    // lies below it.
    virtual std::optional<Row> from(qint64 key) = 0;
    // The greatest key; none when the table has no rows.
    virtual std::optional<qint64> greatestKey() = 0;
    // The stored value of the row from(key) gives, read again no further
    // than its first `units` UTF-16 units (whole when that is negative): for
    // a lookup that needs more of a value than open() read, to tell whether
    // the blanks its beginning ends in are followed by anything else.
    virtual QString stored(qint64 key, qsizetype units) = 0;
};
