#include "RowsByKey.h"

#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"

#include <cmath>
#include <utility>

namespace {

// An order key as a number to search with: a whole number as it is, any
// other number rounded down, a text that is no number as 0; within
// kKeyLimit either way.
qint64 searchKey(const QString& text)
{
    constexpr qint64 limit = RowsByKey::kKeyLimit;
    bool whole = false;
    const qint64 key = text.toLongLong(&whole);
    if (whole)
        return qBound(-limit, key, limit);
    const double number = std::floor(text.toDouble());
    return std::isnan(number) ? 0 : qint64(qBound(-double(limit), number, double(limit)));
}

// The columns a lookup reads, in a cursor over the table's rows: the field
// and its order key, by the names as given. Both must be there, rows or not.
struct Columns {
    Columns(VCursor& rows, const QString& field, const QString& keyColumn)
        : value(rows.Field(field)), key(rows.Field(keyColumn))
    {
        if (!value || !key)
            throw RuntimeException(QStringLiteral("The column or its order key is not there."));
    }

    // The cursor's current row.
    RowsByKey::Row row() const
    {
        const QString keyText = key->GetString();
        return {searchKey(keyText), keyText, value->GetString()};
    }

    const VField* value;
    const VField* key;
};

// Each row one index seek away: the engine prepares the statements once for
// the connection and runs them with the key bound. A row is found by its key,
// and the key by asking for the smallest one at or above the bound: SQLite
// answers that from the key's index alone, whatever it guesses of the
// table's size and the index's spread, where asked for the first row in the
// key's order it may choose to read and sort the whole table. The greatest
// key is asked for as such, for the same reason.
class IndexSeeks final : public RowsByKey {
public:
    // `columns` names the field and its key for the result, `key` the key
    // for the conditions.
    IndexSeeks(VDatabase& database, const QString& table, const QString& columns, const QString& key,
               const QString& field, const QString& keyColumn)
        : mDatabase(database),
          mFrom(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + key
                + QStringLiteral(" = (SELECT min(") + key + QStringLiteral(") FROM ") + table + QStringLiteral(" WHERE ")
                + key + QStringLiteral(" >= ?1) LIMIT 1")),
          mGreatest(QStringLiteral("SELECT max(") + key + QStringLiteral(") FROM ") + table),
          mField(field),
          mKeyColumn(keyColumn)
    {
    }

    // Whether an index serves the seeks: SQLite answers the first of them
    // without reading through the table or sorting its rows. That seek, to
    // the first row, is kept for the lookup, which begins with it.
    bool served()
    {
        bool scanned = false;
        mFirst = run(mFrom, {kBelowEvery}, &scanned);
        return !scanned;
    }

    std::optional<Row> from(qint64 key) override
    {
        if (key == kBelowEvery && mFirst)
            return *std::exchange(mFirst, std::nullopt);
        return run(mFrom, {key});
    }

    std::optional<qint64> greatestKey() override
    {
        const VCursorPtr greatest = mDatabase.SqlSelectFew(mGreatest, {});
        if (!greatest)
            throw RuntimeException(mDatabase.ErrString());
        const VField* key = greatest->Field(1);
        if (!key || key->IsNull())
            return std::nullopt;
        return searchKey(key->GetString());
    }

private:
    std::optional<Row> run(const QString& sql, const QList<qint64>& parameters, bool* scanned = nullptr)
    {
        const VCursorPtr rows = mDatabase.SqlSelectFew(sql, parameters, scanned);
        if (!rows)
            throw RuntimeException(mDatabase.ErrString());
        const Columns columns(*rows, mField, mKeyColumn);
        if (rows->RecordCount() == 0)
            return std::nullopt;
        return columns.row();
    }

    VDatabase& mDatabase;
    const QString mFrom, mGreatest, mField, mKeyColumn;
    std::optional<std::optional<Row>> mFirst; // the first row, sought by served() and not yet asked for
};

// The table's rows read once in the key's order, as SQLite sorts them by
// the key, and each reached by a binary search over that order.
class OrderedRead final : public RowsByKey {
public:
    OrderedRead(VDatabase& database, const QString& table, const QString& key, const QString& field,
                const QString& keyColumn)
        : mRows(database.SqlSelect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + key, 1,
                                   2, 1))
    {
        if (!mRows)
            throw RuntimeException(database.ErrString());
        mColumns.emplace(*mRows, field, keyColumn);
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

std::unique_ptr<RowsByKey> RowsByKey::open(VDatabase& database, const QString& table, const QString& field)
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
    auto seeks = std::make_unique<IndexSeeks>(database, *quotedTable, *quotedField + QStringLiteral(", ") + *quotedKeyColumn,
                                              *quotedKey, field, keyColumn);
    if (seeks->served())
        return seeks;
    return std::make_unique<OrderedRead>(database, *quotedTable, *quotedKey, field, keyColumn);
}
