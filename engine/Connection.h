#pragma once

#include "ReadOnlyAuthorizer.h"
#include "platform/FolderItem.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <sqlite3.h>

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// An open SQLite connection to a directory file, shared by the database
// object and its cursors, closed when the last of them lets go.
class Connection {
public:
    // Opens the file as every directory is opened: read-only, taking no locks,
    // with the engine's cache. Gives no connection, and sets the engine's
    // error number and text, when the file is missing, no regular file, or
    // no SQLite database.
    static std::shared_ptr<Connection> Open(const FolderItem& file, int& errorNumber, QString& errorText);

    explicit Connection(sqlite3* db) : mDb(db) {}
    ~Connection() { sqlite3_close_v2(mDb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return mDb; }

    // The name through which the rows of `table` (its name as written in a
    // statement, unquoted) can be addressed: rowid, _rowid_ or oid, whichever
    // none of its columns is called. None for a view, a virtual table, a
    // table without rowids, a table whose columns take all three names, or
    // no such table. Asked once per name: the directory never changes.
    std::optional<QString> rowidName(const QString& table);

private:
    std::optional<QString> inspectRowidName(const QString& table);

    sqlite3* mDb;
    ReadOnlyAuthorizer mAuthorizer;
    QHash<QString, std::optional<QString>> mRowidNames;
};
