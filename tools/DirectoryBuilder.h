#pragma once

#include "ContentError.h"
#include "DirectoryContent.h"

#include <QString>

namespace directory {

// Writes a directory database that the program can open: the Application,
// Blank and QSearch tables, the helper tables, DATA and the related tables,
// every text value of an enciphered table stored as an E-string under the
// key made from the two default sort captions, every searchable column with
// its order-key column, an index on every order key and every _IKEY, the
// indexes a search reads (DATA in the default order with every order key,
// by _IKEY with every order key and by _IKEY with the default sort keys;
// each related table by _IKEY with its order keys, and by each order key
// with _IKEY) and the statistics that
// lead SQLite to them. DATA's rows are written in the default order, so
// reading DATA by rowid lists the entries as the program first shows them.
class DirectoryBuilder {
public:
    // Throws ContentError at the first fault of the content: a DATA table
    // missing, names the database cannot hold, a value an enciphered table
    // cannot store, a key that names no entry, a default sort or search field
    // that names no searchable column, a COMBO field without helper table.
    static void Check(const DirectoryContent& content);

    // Checks the content and writes the directory to `path`, creating its
    // folder when needed. The database is built in a temporary file beside
    // `path` that replaces it only once complete: a failed build leaves any
    // earlier file at `path` as it was and nothing else behind. Throws
    // ContentError, or IOException when a file cannot be written.
    static void Build(const DirectoryContent& content, const QString& path);
};

} // namespace directory
