#pragma once

#include "RowSource.h"
#include "VCursor.h"
#include "platform/FolderItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Connection;
struct SelectSplit;
struct SelectPlan;

// A directory database, opened read-only. Nothing done through this class
// can change the file: the connection is read-only, and every statement is
// checked to be a single one that only reads before it runs.
class VDatabase {
public:
    // The storage type is accepted for the callers' sake; there is only one.
    explicit VDatabase(int storageType = 0);
    ~VDatabase();
    VDatabase(const VDatabase&) = delete;
    VDatabase& operator=(const VDatabase&) = delete;

    // Opens the file; ErrNumber tells whether it worked. A missing file and
    // one that is no regular file (a pipe, a device) fail alike; a file that
    // is no database, an empty one too, fails as such. Throws
    // NilObjectException for no item.
    void Open(const FolderItem& file);
    void Close();
    bool IsOpen() const { return mConnection != nullptr; }

    // Engine property statements ("SET Property ... To ...") are accepted and
    // change nothing; any other statement must only read. Returns the number
    // of rows changed, which is always 0, or -1 on failure.
    qint64 SqlExecute(const QString& sql);

    // Runs one SELECT. Returns no cursor, with ErrNumber and ErrString set,
    // when the statement fails, is not a single statement, or would write.
    // The codes for cursor location, locking and direction are accepted as
    // they are: every cursor is read-only and can move both ways.
    // A value longer than Connection::kLongestValue in the first record, a
    // statement that runs past the engine's time limit, and memory that runs
    // out fail alike.
    VCursorPtr SqlSelect(const QString& sql, int cursorLocation = 1, int lockType = 1, int direction = 1);
    // Runs a short statement that only reads, such as a seek by index, its
    // parameters ?1, ?2, ... bound to the whole numbers given, and gives a
    // cursor over its rows, every one read at once (meant for a few). The
    // statement is prepared at its first use and kept with the connection,
    // so running it again costs no preparation. It is checked and timed as
    // SqlSelect's are; no cursor, with ErrNumber and ErrString set, when it
    // fails. `scanned`, when given, tells whether SQLite read through a whole
    // table or sorted rows to answer: no index served the statement.
    VCursorPtr SqlSelectFew(const QString& sql, const QList<qint64>& parameters, bool* scanned = nullptr);
    // The name under which a statement reaches the rows of `table` (its
    // name unquoted) in the table's own order, the order in which SqlSelect
    // gives a whole table: rowid, _rowid_ or oid, whichever no column takes.
    // None for a table without rowids, one whose columns take all three
    // names, a table that is not there, or no open directory.
    std::optional<QString> RowidName(const QString& table);

    // The first `units` UTF-16 units (the whole value with `units` below 0) of the value of `column` in the row
    // `rowid` of `table` (names as stored), as GetLeading reads it: a value
    // megabytes long is read no further than that. None, with ErrNumber and
    // ErrString set, when it cannot be read.
    std::optional<QString> LeadingValue(const QString& table, const QString& column, qint64 rowid, qsizetype units);

    // 0 after a call that succeeded; otherwise the engine's error number.
    int ErrNumber() const { return mErrNumber; }
    QString ErrString() const { return mErrString; }

private:
    // A cursor's rows and its columns; no rows after a failure.
    struct Result {
        std::unique_ptr<RowSource> rows;
        std::shared_ptr<const ColumnLayout> columns;
    };
    // Runs `select` for a cursor, as every query runs: on the open file,
    // with the error of the last call cleared, and with running out of
    // memory a failed query like any other.
    VCursorPtr cursorOf(const std::function<Result()>& select);
    Result selectKeyed(SelectPlan& plan);
    // Where each column of a split's row statement comes from, for reading
    // a column on its own.
    std::vector<KeyedRows::ColumnOrigin> originsOf(sqlite3_stmt* row, const SelectSplit& split);
    Result selectStored(const QString& sql);

    void clearError();
    void fail(int number, const QString& text);
    void failFromEngine();

    std::shared_ptr<Connection> mConnection;
    int mErrNumber = 0;
    QString mErrString;
};

using VDatabasePtr = std::shared_ptr<VDatabase>;
