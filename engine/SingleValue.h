#pragma once

#include "CachedStatement.h"

#include <QString>
#include <memory>
#include <optional>
#include <sqlite3.h>

// The value as text of a statement's column in the row it stands on; with
// `units` of 0 or more, no more than its first `units` UTF-16 units.
// Integers and reals come in SQLite's own decimal form, a blob's bytes as
// the characters of the same codes.
QString ColumnText(sqlite3_stmt* stmt, int column, qsizetype units = -1);

// A name as a statement names it, whatever it holds.
QString QuotedName(const QString& name);

// One column of one table read by rowid on its own, without the rest of its
// row: the value's storage class from the record's header, a number alone,
// and the beginning of a text or a blob through a handle on the value, read
// no further than that beginning. A value megabytes long is then not read
// whole where only its beginning is wanted, nor are the columns beside it.
class SingleValue {
public:
    // The table, the column and the name by which the table's rowid is
    // read, as stored. None when the column cannot be read so: the file
    // keeps its texts in another form than UTF-8, or the names do not make
    // a statement that only reads.
    static std::unique_ptr<SingleValue> Make(const std::shared_ptr<Connection>& connection, const QString& table,
                                             const QString& column, const QString& rowidName);
    ~SingleValue();
    SingleValue(const SingleValue&) = delete;
    SingleValue& operator=(const SingleValue&) = delete;

    // The storage class (SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT,
    // SQLITE_TEXT or SQLITE_BLOB) of the value in row `rowid`; none when
    // that row cannot be read.
    std::optional<int> StorageClass(qint64 rowid);
    // The number whose class StorageClass answered last, as ColumnText.
    QString Number(qsizetype units = -1) const;
    // The first `units` UTF-16 units (all of them with `units` below 0) of the text or blob (class `type`) in
    // row `rowid`; empty for a value longer than any the engine reads. None
    // when the value cannot be read through a handle.
    std::optional<QString> Leading(qint64 rowid, int type, qsizetype units);

private:
    struct BlobCloser {
        void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
    };
    SingleValue(std::shared_ptr<Connection> connection, CachedStatement kind, QByteArray table, QByteArray column);

    std::shared_ptr<Connection> mConnection;
    CachedStatement mKind; // typeof the value, and the value when it is a number
    QByteArray mTable;     // UTF-8, as stored
    QByteArray mColumn;
    std::unique_ptr<sqlite3_blob, BlobCloser> mBlob; // kept open, moved from row to row
};
