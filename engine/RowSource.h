#pragma once

#include "CachedStatement.h"
#include "RowidList.h"

#include <QString>
#include <memory>
#include <vector>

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
class KeyedRows final : public RowSource {
public:
    // `rowids` holds `tables` rowids a row, one for each parameter of the
    // row statement.
    KeyedRows(CachedStatement rowStatement, int tables, std::shared_ptr<const RowidList> rowids);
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
    CachedStatement mRow;
    int mTables;
    std::shared_ptr<const RowidList> mRowids;
    int mSelected = -1;
    int mRead = -1;             // the index whose values mRow holds
    int mReadCode = SQLITE_DONE;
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
