#include "Connection.h"

#include <QByteArray>
#include <QUrl>
#include <utility>

namespace DatabaseEngine {
qint64 ConnectionCachePragma();
}

namespace {

// A statement may only read what the directory stores: no writing to the
// schema even where SQLite would allow it, no trust in functions the file
// names in its views and triggers, no tokenizer taken from a pointer that a
// statement hands over, no code loaded from a file.
bool makeDefensive(sqlite3* db)
{
    const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                            {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                            {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
                                            {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}};
    for (const auto& [option, wanted] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, option, wanted, &now) != SQLITE_OK || now != wanted)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Connection> Connection::Open(const QString& path, int& errorNumber, QString& errorText)
{
    // immutable: the directory is read-only media, so SQLite takes no locks
    // and writes no journal beside it.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto connection = std::make_shared<Connection>(db);
    if (rc != SQLITE_OK) {
        errorNumber = db ? sqlite3_errcode(db) : rc;
        errorText = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return nullptr;
    }
    if (!makeDefensive(db)) {
        errorNumber = SQLITE_ERROR;
        errorText = QStringLiteral("the SQL engine cannot be restricted to reading");
        return nullptr;
    }
    // A file that is not a database shows only when it is first read.
    QByteArray setup = "SELECT count(*) FROM sqlite_schema; PRAGMA query_only = 1;";
    if (const qint64 cache = DatabaseEngine::ConnectionCachePragma())
        setup += " PRAGMA cache_size = " + QByteArray::number(cache) + ";";
    if (sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        errorNumber = sqlite3_errcode(db);
        errorText = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    connection->mAuthorizer.install(db);
    return connection;
}
