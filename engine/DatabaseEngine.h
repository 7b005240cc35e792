#pragma once

#include <QtGlobal>

// Engine-wide settings of the embedded SQL engine (SQLite underneath).
namespace DatabaseEngine {

// Starts the engine with a page cache of the given size in bytes; every
// database opened afterwards gets a cache of that size.
void Init(qint64 cacheSizeBytes);
// The cache size in bytes that a database opened now gets, as the engine
// reports it; 0 when the engine has not been started or was shut down.
qint64 CacheSize();
// Stops the engine. Databases still open keep working until closed.
void ShutDown();

// Whether failures raise RuntimeException as well as setting ErrNumber and
// ErrString; off unless switched on, as the program runs it.
bool ThrowExceptions();
void ThrowExceptions(bool enabled);

// How long, in milliseconds, the engine lets one statement run before it
// interrupts it and reports "interrupted": far longer than any search or
// sort of a directory takes, so that only a file that asks for endless work
// meets it. 30 seconds unless set.
qint64 StatementTimeLimit();
void StatementTimeLimit(qint64 milliseconds);

// Kept for callers that set it; the engine writes no trace.
int DebugLevel();
void DebugLevel(int level);

} // namespace DatabaseEngine
