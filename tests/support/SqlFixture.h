#pragma once

#include <QString>

// Writes a small SQLite database from SQL text, for tests that need a
// directory in a shape the directory builder would never write.
bool writeSqlFixture(const QString& path, const QString& sql);
