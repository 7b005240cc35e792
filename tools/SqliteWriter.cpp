/*
 * Holds one SQLite connection that writes a new database. The constructor opens or creates the
 * file, Execute runs plain SQL, and Prepare hands out statements that are bound, stepped and reset
 * once per row. Close finishes the file. Each failure goes through fail, which throws IOException
 * with the path, the step that failed and SQLite's message.
 */
#include "SqliteWriter.h"

#include "platform/RuntimeException.h"

namespace directory {

SqliteWriter::SqliteWriter(const QString& path)
    : mPath(path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is kept even when opening fails, because SQLite still returns a connection that
    // carries the error message fail reads. It is null only when memory ran out.
    mDb.reset(db);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("cannot create the database"));
}

void SqliteWriter::fail(const QString& what) const
{
    const QString engine = mDb ? QString::fromUtf8(sqlite3_errmsg(mDb.get())) : QStringLiteral("out of memory");
    throw IOException(QStringLiteral("%1: %2: %3").arg(mPath, what, engine));
}

void SqliteWriter::Execute(const QString& sql)
{
    if (sqlite3_exec(mDb.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot run \"%1\"").arg(sql));
}

SqliteWriter::Statement SqliteWriter::Prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT marks the statement as one reused for many rows.
    if (sqlite3_prepare_v3(mDb.get(), utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("cannot prepare \"%1\"").arg(sql));
    return Statement(*this, stmt);
}

void SqliteWriter::Close()
{
    if (sqlite3_close(mDb.get()) != SQLITE_OK)
        fail(QStringLiteral("cannot finish the database"));
    // Close has freed the connection, so release stops Closer from closing it twice. On failure
    // mDb still owns the connection.
    mDb.release();
}

void SqliteWriter::Statement::BindInteger(int parameter, qint64 value)
{
    if (sqlite3_bind_int64(mStmt.get(), parameter, value) != SQLITE_OK)
        mWriter->fail(QStringLiteral("cannot bind a value"));
}

void SqliteWriter::Statement::BindText(int parameter, std::string_view utf8)
{
    // Static: the caller keeps the text until the row is written, so SQLite
    // need not copy every value.
    // A text without characters is still a text, never NULL.
    const char* bytes = utf8.data() ? utf8.data() : "";
    if (sqlite3_bind_text(mStmt.get(), parameter, bytes, int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        mWriter->fail(QStringLiteral("cannot bind a value"));
}

void SqliteWriter::Statement::Run()
{
    const int rc = sqlite3_step(mStmt.get());
    // The reset comes before the check, so the statement is ready for the next row.
    sqlite3_reset(mStmt.get());
    if (rc != SQLITE_DONE)
        mWriter->fail(QStringLiteral("cannot write a row"));
}

} // namespace directory
