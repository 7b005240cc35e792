#pragma once

#include "ColumnLayout.h"
#include "ReadOnlyAuthorizer.h"
#include "RowidList.h"
#include "SelectRewriter.h"
#include "platform/FolderItem.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class Connection;

// What is known of a statement's text: how it splits into its identity scan
// and row fetch (if it does), and, once it has run, the rowids of a short
// result. A detail page asks for the same record once for every field it
// shows; the directory never changes, so neither do they.
struct SelectPlan {
    // Results up to this many rowids are kept.
    static constexpr size_t kKeptRowids = 64;

    std::optional<SelectSplit> split;
    std::shared_ptr<const RowidList> rowids;
};

// A prepared statement lent out by its connection. It is the borrower's alone
// until this object goes; then it waits for the next borrower of the same
// text, reset and its parameters cleared, unless it stands on a row that it
// was run for with runForRow: it keeps that row, which the next borrower
// asking for the same row reads as it is (the directory never changes).
class CachedStatement {
public:
    CachedStatement() = default;
    ~CachedStatement();
    CachedStatement(CachedStatement&& other) noexcept { *this = std::move(other); }
    CachedStatement& operator=(CachedStatement&& other) noexcept;

    sqlite3_stmt* get() const { return mStmt; }
    explicit operator bool() const { return mStmt != nullptr; }
    // The statement's result columns, read when first asked for.
    std::shared_ptr<const ColumnLayout> columns();

    // Puts the statement on its first row for these parameters (?1, ?2,
    // ...), unless it already stands there; false when there is none.
    using RowParameters = QVarLengthArray<qint64, 4>;
    bool runForRow(const RowParameters& parameters);

private:
    friend class Connection;
    void giveBack();

    std::shared_ptr<Connection> mOwner;
    QString mSql;
    size_t mHash = 0;
    sqlite3_stmt* mStmt = nullptr;
    std::shared_ptr<const ColumnLayout> mColumns;
    bool mOnRow = false; // stands on the row of mRowParameters
    RowParameters mRowParameters;
};

// An open SQLite connection to a directory file, shared by the database
// object and its cursors, closed when the last of them lets go. It keeps the
// statements it prepared: the directory never changes, so a statement's text
// says all there is to know about it.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the file as every directory is opened: read-only, taking no locks,
    // with the engine's cache. Gives no connection, and sets the engine's
    // error number and text, when the file is missing, no regular file, or
    // no SQLite database.
    static std::shared_ptr<Connection> Open(const FolderItem& file, int& errorNumber, QString& errorText);

    explicit Connection(sqlite3* db) : mDb(db) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return mDb; }

    // A statement of that text, prepared at its first use and lent out. Two
    // borrowers of the same text at the same time each get a statement of
    // their own. No statement, with the engine's error pending on the
    // connection, when the text does not prepare.
    CachedStatement prepare(const QString& sql);

    // What is known of the statement of that text, worked out at its first
    // use.
    std::shared_ptr<SelectPlan> planOf(const QString& sql);

    // The name through which the rows of `table` (its name as written in a
    // statement, unquoted) can be addressed: rowid, _rowid_ or oid, whichever
    // none of its columns is called. None for a view, a virtual table, a
    // table without rowids, a table whose columns take all three names, or
    // no such table. Asked once per name: the directory never changes.
    std::optional<QString> rowidName(const QString& table);

private:
    friend class CachedStatement;
    std::optional<QString> inspectRowidName(const QString& table);

    // Statements given back and waiting, the one given back longest ago
    // first; beyond the limit the oldest is finalized.
    struct Idle {
        size_t hash;
        QString sql;
        sqlite3_stmt* stmt;
        std::shared_ptr<const ColumnLayout> columns;
        bool onRow;
        CachedStatement::RowParameters rowParameters;
    };
    static constexpr size_t kIdleLimit = 32;
    static constexpr qsizetype kPlanLimit = 256;

    sqlite3* mDb;
    std::vector<Idle> mIdle;
    ReadOnlyAuthorizer mAuthorizer;
    QHash<QString, std::optional<QString>> mRowidNames;
    QHash<QString, std::shared_ptr<SelectPlan>> mPlans;
};
