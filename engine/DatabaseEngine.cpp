/*
 * Holds the engine-wide settings in file-local variables that every function here reads or writes.
 * Init starts SQLite and records the cache size only when the start succeeds and the size is
 * positive. ConnectionCachePragma turns that size into the cache_size value a connection applies,
 * and CacheSize reads back what such a connection would get. ShutDown only clears that state.
 */
#include "DatabaseEngine.h"

#include <QByteArray>
#include <sqlite3.h>

namespace DatabaseEngine {
namespace {

bool started = false;
qint64 cacheBytes = 0;
bool throwExceptions = false;
int debugLevel = 0;
qint64 statementTimeLimit = 30000;

// SQLite's cache_size in its own terms: a negative number of KiB.
qint64 cacheSizePragma(qint64 bytes)
{
    // 1,000,000 bytes give -976; anything under 2048 bytes, zero included, gives -1.
    return -qMax<qint64>(1, bytes / 1024);
}

} // namespace

void Init(qint64 cacheSizeBytes)
{
    started = sqlite3_initialize() == SQLITE_OK && cacheSizeBytes > 0;
    cacheBytes = started ? cacheSizeBytes : 0;
}

qint64 CacheSize()
{
    if (!started)
        return 0;
    // Ask the engine what a connection configured as ours would really get.
    sqlite3* probe = nullptr;
    qint64 bytes = 0;
    if (sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK) {
        const QByteArray set = "PRAGMA cache_size = " + QByteArray::number(cacheSizePragma(cacheBytes));
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_exec(probe, set.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(probe, "PRAGMA cache_size", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            const qint64 value = sqlite3_column_int64(stmt, 0);
            // A negative answer is in KiB (-976 gives 999,424 bytes); a positive one is counted as
            // pages of 4096 bytes.
            bytes = value < 0 ? -value * 1024 : value * 4096;
        }
        sqlite3_finalize(stmt);
    }
    // Closed even when the open failed, since a failed open can still hand back a handle; closing
    // a null handle does nothing.
    sqlite3_close(probe);
    return bytes;
}

void ShutDown()
{
    started = false;
    cacheBytes = 0;
}

bool ThrowExceptions()
{
    return throwExceptions;
}

void ThrowExceptions(bool enabled)
{
    throwExceptions = enabled;
}

qint64 StatementTimeLimit()
{
    return statementTimeLimit;
}

void StatementTimeLimit(qint64 milliseconds)
{
    statementTimeLimit = milliseconds;
}

int DebugLevel()
{
    return debugLevel;
}

void DebugLevel(int level)
{
    debugLevel = level;
}

// Used by VDatabase when it opens a file.
qint64 ConnectionCachePragma()
{
    return started ? cacheSizePragma(cacheBytes) : 0;
}

} // namespace DatabaseEngine
