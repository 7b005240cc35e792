#pragma once

#include "ColumnLayout.h"

#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <sqlite3.h>

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class Connection;

// A prepared statement lent out by its connection's StatementPool. It is the
// borrower's alone until this object goes; then it goes back to the pool.
class CachedStatement {
public:
    using RowParameters = QVarLengthArray<qint64, 4>;

    CachedStatement() = default;
    ~CachedStatement();
    CachedStatement(CachedStatement&& other) noexcept { *this = std::move(other); }
    CachedStatement& operator=(CachedStatement&& other) noexcept;

    sqlite3_stmt* get() const { return mStmt; }
    explicit operator bool() const { return mStmt != nullptr; }
    // The statement's result columns, read when first asked for.
    std::shared_ptr<const ColumnLayout> columns();

    // Puts the statement on its first row for these parameters (?1, ?2,
    // ...), unless it already stands there. SQLITE_ROW when it does;
    // otherwise SQLITE_DONE when there is no such row, or the engine's error
    // code, with its error pending on the connection.
    int runForRow(const RowParameters& parameters);

private:
    friend class Connection;
    friend class StatementPool;
    void giveBack();

    std::shared_ptr<Connection> mOwner;
    QString mSql;
    size_t mHash = 0;
    sqlite3_stmt* mStmt = nullptr;
    std::shared_ptr<const ColumnLayout> mColumns;
    bool mOnRow = false; // stands on the row of mRowParameters
    RowParameters mRowParameters;
};
