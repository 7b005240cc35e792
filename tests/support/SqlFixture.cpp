/*
 * Deletes any existing file, creates an SQLite database and runs the SQL; true only if both
 * succeed.
 */
#include "SqlFixture.h"

#include <QFile>
#include <sqlite3.h>

bool writeSqlFixture(const QString& path, const QString& sql)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
