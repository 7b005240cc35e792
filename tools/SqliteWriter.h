#pragma once

#include <QString>
#include <memory>
#include <sqlite3.h>
#include <string_view>

namespace directory {

// A new SQLite database being written by the builder: the one connection,
// closed when the writer goes, and its prepared statements. Every failure
// throws IOException with the engine's message and the file's name.
class SqliteWriter {
public:
    // A prepared statement that is bound, run and reset once per row.
    class Statement {
    public:
        void BindInteger(int parameter, qint64 value);
        // The text must stay unchanged until Run() returns.
        void BindText(int parameter, std::string_view utf8);
        // Runs the statement once and resets it for the next row.
        void Run();

    private:
        friend class SqliteWriter;
        Statement(SqliteWriter& writer, sqlite3_stmt* stmt) : mWriter(&writer), mStmt(stmt) {}

        struct Finalizer {
            void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
        };
        SqliteWriter* mWriter;
        std::unique_ptr<sqlite3_stmt, Finalizer> mStmt;
    };

    // Opens (and creates) the database file.
    explicit SqliteWriter(const QString& path);
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    // Runs one or more statements that return no rows.
    void Execute(const QString& sql);
    Statement Prepare(const QString& sql);
    // Closes the connection, reporting a failure to finish the file; every
    // statement must have been given up before.
    void Close();

private:
    [[noreturn]] void fail(const QString& what) const;

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    QString mPath;
    std::unique_ptr<sqlite3, Closer> mDb;
};

} // namespace directory
