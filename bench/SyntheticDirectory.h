#pragma once

#include <QString>

// Builds, with the directory builder, a directory of `entries` invented
// entries with eight enciphered searchable columns and one related table,
// unless `path` already holds one. Returns the seconds the build took (0 when
// the file was there).
double buildSyntheticDirectory(const QString& path, int entries);
