#pragma once

#include "engine/CachedStatement.h"

#include <QString>
#include <cstdio>
#include <sqlite3.h>

// A floor's statement, prepared once on the floor's own connection and run
// as often as the round asks; none, said on the error output, when SQLite
// refuses it.
inline Statement prepareOnce(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "cannot prepare %s: %s\n", utf8.constData(), sqlite3_errmsg(db));
    return Statement(stmt);
}
