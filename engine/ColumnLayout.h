#pragma once

#include <QString>
#include <memory>
#include <sqlite3.h>
#include <vector>

// A result column as a cursor's field shows it.
struct ColumnInfo {
    QString name;
    int type = 0;      // a VFieldType code, from the declared type
    int maxLength = 0; // n of VARCHAR(n); 0 for other types
};
using ColumnLayout = std::vector<ColumnInfo>;

// The columns of a prepared statement; read once for each statement, which
// keeps its columns for as long as it lives.
std::shared_ptr<const ColumnLayout> DescribeColumns(sqlite3_stmt* stmt);
