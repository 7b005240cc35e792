#pragma once

#include "CachedStatement.h"
#include "PlanCache.h"
#include "ReadOnlyAuthorizer.h"
#include "StatementPool.h"
#include "platform/FolderItem.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>

// An open SQLite connection to a directory file, shared by the database
// object and its cursors, closed when the last of them lets go. Its
// statements and plans live with it: the file does not change while it is
// open.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // No stored value is read that is longer than this many bytes: a
    // directory's values are names, addresses, notes and paths, kilobytes at
    // most, and one of a gigabyte would stall the window while it is copied
    // and deciphered. Reading a longer one fails as "string or blob too
    // big", and so does making one.
    static constexpr int kLongestValue = 16 * 1024 * 1024;

    // Opens the file as every directory is opened: read-only, taking no locks,
    // read through the engine's cache, never mapped. Gives no connection, and sets the
    // engine's error number and text, when the file is missing, no regular
    // file, no SQLite database, or holds anything but tables and indexes (a
    // view, a trigger, a virtual table, a generated column).
    static std::shared_ptr<Connection> Open(const FolderItem& file, int& errorNumber, QString& errorText);

    explicit Connection(sqlite3* db) : mDb(db) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return mDb; }
    // Whether the file keeps its texts in UTF-8, as they are read through
    // a handle on a value: its bytes as stored.
    bool StoresUtf8() const { return mUtf8; }

    // A statement of that text, prepared at its first use and lent out. Two
    // borrowers of the same text at the same time each get a statement of
    // their own. No statement, with the engine's error pending on the
    // connection, when the text does not prepare; none, with no error
    // pending, when it holds no statement or more than one.
    CachedStatement prepare(const QString& sql);
    // Whether the text from `rest` to `end`, what follows one statement,
    // holds no other; false, with the engine's error pending, when it does
    // not even prepare.
    static bool HoldsNoStatement(sqlite3* db, const char* rest, const char* end);
    void giveBack(CachedStatement& loan) { mStatements.giveBack(loan); }

    // What is known of the statement of that text, worked out at its first
    // use.
    std::shared_ptr<SelectPlan> planOf(const QString& sql);

    // The name through which the rows of `table` (its name as written in a
    // statement, unquoted) can be addressed: rowid, _rowid_ or oid, whichever
    // none of its columns is called. None for a view, a virtual table, a
    // table without rowids, a table whose columns take all three names, or
    // no such table. Asked once per name: the directory never changes.
    std::optional<QString> rowidName(const QString& table);

    // While one lasts, every statement the connection steps is interrupted,
    // failing as "interrupted", once the steps have taken longer than the
    // engine's time limit (DatabaseEngine::StatementTimeLimit): a statement
    // that recurses without end, or asks for endless work, cannot hold the
    // program. The first of nested ones sets the clock.
    class TimeLimit {
    public:
        explicit TimeLimit(Connection& connection);
        ~TimeLimit();
        TimeLimit(const TimeLimit&) = delete;
        TimeLimit& operator=(const TimeLimit&) = delete;

    private:
        Connection& mConnection;
        bool mSet;
    };

private:
    static int onProgress(void* self);
    std::optional<QString> inspectRowidName(const QString& table);

    sqlite3* mDb;
    bool mUtf8 = false;
    StatementPool mStatements;
    PlanCache mPlans;
    ReadOnlyAuthorizer mAuthorizer;
    QHash<QString, std::optional<QString>> mRowidNames; // asked once per name
    // Whether a TimeLimit lasts, and when its statements run out of time:
    // the clock is first read once they have taken a thousand steps, so
    // that the many short statements never read it.
    bool mTimed = false;
    std::optional<std::chrono::steady_clock::time_point> mDeadline;
};
