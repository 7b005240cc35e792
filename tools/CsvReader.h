#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace directory {

// Reads the CSV files of a directory's source: UTF-8 (a byte-order mark is
// allowed), fields separated by commas, records ended by LF or CR LF. A field
// enclosed in double quotes may hold commas, line breaks and doubled double
// quotes, which stand for one (RFC 4180); a line break inside such a field
// reads as LF. Empty lines are passed over.
class CsvReader {
public:
    struct Record {
        int line = 0; // where the record begins, from 1
        QStringList fields;
    };

    // Throws IOException when the file cannot be read and RuntimeException,
    // "<path>:<line>: <problem>", when it breaks the rules above.
    static std::vector<Record> Read(const QString& path);
    // The records of a text already read; `path` only names it in messages.
    static std::vector<Record> Parse(const QString& text, const QString& path);
};

} // namespace directory
