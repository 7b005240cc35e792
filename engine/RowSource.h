#pragma once

#include "CachedStatement.h"
#include "RowidList.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SingleValue;

// The rows behind a cursor, by 0-based index.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int count() const = 0;
    // Makes the row at `index` the one that text() and isNull() read.
    virtual void select(int index) = 0;
    virtual bool isNull(int column) = 0;
    virtual QString text(int column) = 0;
    // The beginning of the value of text(): at most its first `units`
    // UTF-16 units, without making the whole of a long value a text.
    virtual QString leadingText(int column, qsizetype units) = 0;
    virtual double bytesPerRow() const = 0;
};

// Rows kept as rowid tuples in the result's order, each fetched when read.
//
// A column that is a table's column as stored can also be read on its own,
// without the rest of its row: a number, or the beginning of a text or a
// blob, read no further than that beginning. A row whose value is megabytes
// long is then not read whole where only a line of it is shown, nor are the
// columns that the caller does not read.
class KeyedRows final : public RowSource {
public:
    // Where a column of the row statement comes from, when it is a column
    // of one table of its FROM list as stored.
    struct ColumnOrigin {
        int table = -1;    // which of the row's rowids, -1 for no such table
        QString tableName; // as stored in the schema
        QString column;    // as stored in the schema
        QString rowidName; // the name by which the table's rowid is read
    };

    // `rowids` holds `tables` rowids a row, one for each parameter of the
    // row statement. With `origins` (one for each column of the row
    // statement) on `connection`, columns are read on their own where they
    // can be.
    KeyedRows(CachedStatement rowStatement, int tables, std::shared_ptr<const RowidList> rowids,
              std::shared_ptr<Connection> connection = {}, std::vector<ColumnOrigin> origins = {});
    ~KeyedRows() override;
    // The rowids an identity scan gives, walked to its end; none (with the
    // engine's error pending) on failure.
    static std::shared_ptr<RowidList> scan(sqlite3_stmt* identityScan, int tables);

    int count() const override;
    void select(int index) override;
    bool isNull(int column) override;
    QString text(int column) override;
    QString leadingText(int column, qsizetype units) override;
    double bytesPerRow() const override;

    // Reads the selected row, unless it was read last: SQLITE_ROW when it
    // was, otherwise the engine's code for why not (its error pending on
    // the connection).
    int read();

private:
    // The column read on its own; none where it cannot be.
    SingleValue* single(int column);
    // The selected row's rowid in the table the column comes from.
    qint64 rowidOf(int column) const;

    CachedStatement mRow;
    int mTables;
    std::shared_ptr<const RowidList> mRowids;
    int mSelected = -1;
    int mRead = -1;             // the index whose values mRow holds
    int mReadCode = SQLITE_DONE;
    std::shared_ptr<Connection> mConnection;
    std::vector<ColumnOrigin> mOrigins;
    std::vector<std::unique_ptr<SingleValue>> mSingles; // by column, made when first read
};

// Rows copied out of a statement that cannot be split.
class StoredRows final : public RowSource {
public:
    // Steps the statement to its end; false on failure.
    bool load(sqlite3_stmt* stmt);

    int count() const override { return mCount; }
    void select(int index) override { mSelected = index; }
    bool isNull(int column) override;
    QString text(int column) override;
    QString leadingText(int column, qsizetype units) override;
    double bytesPerRow() const override;

private:
    struct Value {
        bool null = true;
        QString text;
    };
    std::vector<Value> mValues;
    int mColumns = 0;
    int mCount = 0;
    int mSelected = -1;
};
