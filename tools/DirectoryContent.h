#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Everything a directory database holds, in memory, ready for the builder.
// Captions, table names and values are given as the user reads them: the
// builder bar-spells column names, enciphers the values of enciphered tables
// and computes the order keys itself.
//
// Values of enciphered tables are plain texts of ISO Latin-1 code points
// (0..255), one character per stored byte. Their trailing blanks are dropped,
// because the stored form cannot keep them. Values of plain tables and of the
// configuration are stored as they are.
namespace directory {

// One column of a table, with one value per row of the table.
struct BuildColumn {
    QString caption;
    // A searchable column gets the order-key column "_I" + its stored name,
    // by which the program sorts and searches it.
    bool searchable = false;
    QStringList values;
};

// A column of the given values, written in the order one reads a table.
inline BuildColumn Column(const QString& caption, const QStringList& values, bool searchable = false)
{
    return BuildColumn{caption, searchable, values};
}

// One table of entries: the main table DATA, or a related table whose rows
// belong to the entry whose key they carry (any number of rows per entry).
// The data is kept column by column: column values[r] belongs to row r,
// whose key is keys[r].
struct BuildTable {
    QString name;
    bool enciphered = true;
    // The _IKEY of each row. In DATA every key is above 0 and names one entry;
    // in a related table every key is one of DATA's.
    std::vector<qint32> keys;
    std::vector<BuildColumn> columns;
};

// One row of QSearch: a field the search window offers.
struct SearchFieldSpec {
    QString display;
    // "EDIT" for a typed value, "COMBO" for a choice from a helper table.
    QString control;
    QString table;
    // The caption of a searchable column of `table`; QSearch stores it
    // bar-spelled, as the table stores the column.
    QString field;
    // The helper table of a COMBO field; empty for an EDIT field.
    QString helper;
};

// A helper table: the choices of a COMBO field, each a shown text and the
// value searched for when it is chosen. Stored in plain text, in this order.
struct HelperTable {
    QString name;
    std::vector<std::pair<QString, QString>> choices; // (Display, Actual)
};

struct DirectoryContent {
    // The rows of the Application table.
    QString appTitle;
    QString footnote;
    // Captions of the two searchable DATA columns that give the default
    // order; they also make the key of the field cipher.
    QString defaultSort1;
    QString defaultSort2;
    // What the program shows when a search finds nothing (table Blank).
    QString noRecordsFound;

    std::vector<BuildTable> tables;            // DATA among them
    std::vector<SearchFieldSpec> searchFields; // QSearch, in this order
    std::vector<HelperTable> helpers;
};

} // namespace directory
