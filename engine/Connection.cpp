#include "Connection.h"

#include <QByteArray>
#include <QUrl>

namespace DatabaseEngine {
qint64 ConnectionCachePragma();
}

namespace {

// Only reading is authorised on a directory connection.
int readOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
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
    // A file that is not a database shows only when it is first read.
    QByteArray setup = "SELECT count(*) FROM sqlite_schema; PRAGMA query_only = 1;";
    if (const qint64 cache = DatabaseEngine::ConnectionCachePragma())
        setup += " PRAGMA cache_size = " + QByteArray::number(cache) + ";";
    if (sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        errorNumber = sqlite3_errcode(db);
        errorText = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    sqlite3_set_authorizer(db, readOnlyAuthorizer, nullptr);
    return connection;
}
