#pragma once

#include "CachedStatement.h"

#include <QString>
#include <optional>
#include <vector>

// The prepared statements of one connection that are not lent out.
//
// What it keeps: up to 32 statements that their borrowers gave back, each
// with its text and result columns; a statement given back while it stands
// on the row it was run for keeps standing there (it is parked), and the
// next borrower asking for that row reads it without running it again. How
// long: until 32 later ones have been given back (the one given back
// longest ago is finalized first), or the connection closes. Why it is safe:
// the directory never changes while it is open, so a statement's text says
// all there is to know about it, and a parked row still holds the values
// that a fresh run would read.
class StatementPool {
public:
    StatementPool() { mIdle.reserve(kLimit); } // giving back never allocates
    ~StatementPool();
    StatementPool(const StatementPool&) = delete;
    StatementPool& operator=(const StatementPool&) = delete;

    // Moves an idle statement of that text into `loan`; false when there is
    // none.
    bool lend(size_t hash, const QString& sql, CachedStatement& loan);
    // Takes the statement of a loan back, reset unless it is parked.
    void giveBack(CachedStatement& loan);
    // Finalizes every idle statement.
    void clear();

private:
    static constexpr size_t kLimit = 32;

    struct Idle {
        size_t hash;
        QString sql;
        sqlite3_stmt* stmt;
        std::shared_ptr<const ColumnLayout> columns;
        bool onRow;
        CachedStatement::RowParameters rowParameters;
    };
    std::vector<Idle> mIdle; // the one given back longest ago first
};
