#include "RowsByKey.h"

#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The condition a row's order key `key` meets to take part in the search:
// a whole number from `lowest` to `highest`. A NULL key fails every
// comparison, a text or a blob the upper bound: SQLite sorts them above
// every number. The bounds make a range of the key's index, which SQLite
// enters at one end and leaves at its first row: texts at the top of the
// index cost it no step, as they would under a condition on the key's type.
// A key with a fraction (directory::WholeKey) is passed by within the
// range, one step of the index each.
QString keyCondition(const QString& key, const QString& lowest, const QString& highest)
{
    return key + QStringLiteral(" >= ") + lowest + QStringLiteral(" AND ") + key + QStringLiteral(" <= ") + highest
        + QStringLiteral(" AND ") + directory::WholeKey(key);
}

// An order key as a number to search with. Only keys that meet
// keyCondition are read: an integer as it is, a whole real as the integer
// it holds (SQLite writes it as "3.0" or "1.0e+18").
qint64 searchKey(const QString& text)
{
    bool integer = false;
    const qint64 key = text.toLongLong(&integer);
    if (integer)
        return key;
    constexpr double limit = double(RowsByKey::kKeyLimit);
    return qint64(qBound(-limit, std::floor(text.toDouble()), limit));
}

// The columns a lookup reads, in a cursor over the table's rows: the field
// and its order key, by the names as given. Both must be there, rows or not.
struct Columns {
    Columns(VCursor& rows, const QString& field, const QString& keyColumn, qsizetype storedUnits)
        : value(rows.Field(field)), key(rows.Field(keyColumn)), units(storedUnits)
    {
        if (!value || !key)
            throw RuntimeException(QStringLiteral("The column or its order key is not there."));
    }

    // The cursor's current row, its value no further than `read` units.
    RowsByKey::Row row(qsizetype read) const
    {
        return {searchKey(key->GetString()), read < 0 ? value->GetString() : value->GetLeading(read)};
    }
    RowsByKey::Row row() const { return row(units); }

    const VField* value;
    const VField* key;
    qsizetype units;
};

// Each row one index seek away: the engine prepares the statements once for
// the connection and runs them with the key bound. A row is found by its key,
// and the key by asking for the smallest one at or above the bound: SQLite
// answers that from the key's index alone, whatever it guesses of the
// table's size and the index's spread, where asked for the first row in the
// key's order it may choose to read and sort the whole table. The greatest
// key is asked for as such, for the same reason. Both bind the bounds of
// the keys that take part, the parameters ?1 and ?2 of keyCondition; a
// seek that cuts the value itself binds how much of it it reads as ?3.
class IndexSeeks final : public RowsByKey {
public:
    // `columns` names the field and its key for the result, `key` the key
    // for the conditions.
    // With `valueTable`, the seeks' value column holds the row's rowid, and
    // the value is read from that table by it.
    IndexSeeks(VDatabase& database, const QString& table, const QString& columns, const QString& key,
               const QString& field, const QString& keyColumn, qsizetype storedUnits, const QString& valueTable)
        : mDatabase(database),
          mFrom(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + key
                + QStringLiteral(" = (SELECT min(") + key + QStringLiteral(") FROM ") + table + QStringLiteral(" WHERE ")
                + keyCondition(key, QStringLiteral("?1"), QStringLiteral("?2")) + QStringLiteral(") LIMIT 1")),
          mGreatest(QStringLiteral("SELECT max(") + key + QStringLiteral(") FROM ") + table + QStringLiteral(" WHERE ")
                    + keyCondition(key, QStringLiteral("?1"), QStringLiteral("?2"))),
          mField(field),
          mKeyColumn(keyColumn),
          mValueTable(valueTable),
          mUnits(storedUnits)
    {
    }

    // Whether an index serves the seeks: SQLite answers the first of them
    // without reading through the table or sorting its rows. That seek, to
    // the first row, is kept for the lookup, which begins with it.
    bool served()
    {
        bool scanned = false;
        mFirst = run(mFrom, parameters(kBelowEvery, mUnits), mUnits, &scanned);
        return !scanned;
    }

    std::optional<Row> from(qint64 key) override
    {
        if (key == kBelowEvery && mFirst)
            return *std::exchange(mFirst, std::nullopt);
        return run(mFrom, parameters(key, mUnits), mUnits);
    }

    QString stored(qint64 key, qsizetype units) override
    {
        // The same seek, by the same statement: the same row.
        const std::optional<Row> row = run(mFrom, parameters(key, units), units);
        return row ? row->stored : QString();
    }

    std::optional<qint64> greatestKey() override
    {
        const VCursorPtr greatest = mDatabase.SqlSelectFew(mGreatest, {-kKeyLimit, kKeyLimit});
        if (!greatest)
            throw RuntimeException(mDatabase.ErrString());
        const VField* key = greatest->Field(1);
        if (!key || key->IsNull())
            return std::nullopt;
        return searchKey(key->GetString());
    }

private:
    // The seek's parameters: the keys from `key` on, and, where the
    // statement itself cuts the value, how many units of it to read.
    QList<qint64> parameters(qint64 key, qsizetype units) const
    {
        QList<qint64> bound{std::max(key, -kKeyLimit), kKeyLimit};
        if (mUnits >= 0 && mValueTable.isEmpty())
            bound << (units < 0 ? kKeyLimit : units);
        return bound;
    }

    std::optional<Row> run(const QString& sql, const QList<qint64>& parameters, qsizetype units,
                           bool* scanned = nullptr)
    {
        const VCursorPtr rows = mDatabase.SqlSelectFew(sql, parameters, scanned);
        if (!rows)
            throw RuntimeException(mDatabase.ErrString());
        const Columns columns(*rows, mField, mKeyColumn, units);
        if (rows->RecordCount() == 0)
            return std::nullopt;
        if (mValueTable.isEmpty())
            return columns.row();
        const std::optional<QString> stored
            = mDatabase.LeadingValue(mValueTable, mField, columns.value->GetString().toLongLong(), units);
        if (!stored)
            throw RuntimeException(mDatabase.ErrString());
        return Row{searchKey(columns.key->GetString()), *stored};
    }

    VDatabase& mDatabase;
    const QString mFrom, mGreatest, mField, mKeyColumn, mValueTable;
    const qsizetype mUnits;
    std::optional<std::optional<Row>> mFirst; // the first row, sought by served() and not yet asked for
};

// The table's rows whose keys take part, read once in the key's order, as
// SQLite sorts them by the key, and each reached by a binary search over
// that order.
class OrderedRead final : public RowsByKey {
public:
    OrderedRead(VDatabase& database, const QString& table, const QString& key, const QString& field,
                const QString& keyColumn, qsizetype storedUnits)
        : mRows(database.SqlSelect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ")
                                       + keyCondition(key, QString::number(-kKeyLimit), QString::number(kKeyLimit))
                                       + QStringLiteral(" ORDER BY ") + key,
                                   1, 2, 1))
    {
        if (!mRows)
            throw RuntimeException(database.ErrString());
        mColumns.emplace(*mRows, field, keyColumn, storedUnits);
    }

    std::optional<Row> from(qint64 key) override
    {
        // The first record whose key is at or above `key`: keys never fall
        // along the order.
        int lo = 1, hi = mRows->RecordCount() + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            mRows->Position(mid);
            if (searchKey(mColumns->key->GetString()) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        return rowAt(lo);
    }

    std::optional<qint64> greatestKey() override
    {
        const std::optional<Row> last = rowAt(mRows->RecordCount());
        return last ? std::optional<qint64>(last->key) : std::nullopt;
    }

    QString stored(qint64 key, qsizetype units) override
    {
        return from(key) ? mColumns->row(units).stored : QString();
    }

private:
    std::optional<Row> rowAt(int record)
    {
        if (!mRows->Position(record))
            return std::nullopt;
        return mColumns->row();
    }

    VCursorPtr mRows;
    std::optional<Columns> mColumns;
};

} // namespace

std::unique_ptr<RowsByKey> RowsByKey::open(VDatabase& database, const QString& table, const QString& field,
                                           qsizetype storedUnits)
{
    // Statements order by the key bar-spelled; the columns are read by the
    // names as given.
    const QString keyColumn = directory::kOrderKeyPrefix + field;
    const std::optional<QString> quotedTable = directory::QuoteName(table);
    const std::optional<QString> quotedKey = directory::QuoteName(directory::OrderKeyColumn(field));
    const std::optional<QString> quotedField = directory::QuoteName(field);
    const std::optional<QString> quotedKeyColumn = directory::QuoteName(keyColumn);
    if (!quotedTable || !quotedKey || !quotedField || !quotedKeyColumn)
        throw RuntimeException(QStringLiteral("The table or column name cannot be written into a statement."));
    // A seek's row is copied out whole, so it names the row by its rowid,
    // under the field's own name, and the value's beginning is read from
    // the table no further than wanted: a probe of a value megabytes long
    // reads a few kilobytes. Where the table has no rowid to name it by, the
    // statement itself cuts the value, to as many characters as units are
    // wanted (a stored value's characters are one unit each).
    const std::optional<QString> rowid = storedUnits < 0 ? std::nullopt : database.RowidName(table);
    const std::optional<QString> quotedRowid = rowid ? directory::QuoteName(*rowid) : std::nullopt;
    const QString value = storedUnits < 0 ? *quotedField
        : quotedRowid                     ? QStringLiteral("%1 AS %2").arg(*quotedRowid, *quotedField)
                                          : QStringLiteral("substr(%1, 1, ?3) AS %1").arg(*quotedField);
    auto seeks = std::make_unique<IndexSeeks>(database, *quotedTable, value + QStringLiteral(", ") + *quotedKeyColumn,
                                              *quotedKey, field, keyColumn, storedUnits,
                                              quotedRowid ? table : QString());
    if (seeks->served())
        return seeks;
    return std::make_unique<OrderedRead>(database, *quotedTable, *quotedKey, field, keyColumn, storedUnits);
}
