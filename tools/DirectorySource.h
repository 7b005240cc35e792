#pragma once

#include "DirectoryContent.h"

#include <QString>

namespace directory {

// Reads a directory's source folder: the manifest "directory.ini" (see
// Manifest for its form) and the CSV files it names (see CsvReader). File
// names are relative to the folder.
//
//     [directory]
//     AppTitle = Member Directory
//     Footnote = Printed from the 2024 edition.
//     NoRecordsFound = No member matches this search.
//     DefaultSort1 = Last Name
//     DefaultSort2 = First Name
//
//     # One section per table of entries, DATA among them. The first column
//     # of the file is "_IKEY", the entry key; "enciphered" is yes (the
//     # default) or no; "searchable" lists captions, or "*" for all.
//     [table DATA]
//     file = members.csv
//     searchable = Last Name, First Name, Town
//
//     # The choices of a COMBO search field: columns Display, Actual.
//     [helper Regions]
//     file = regions.csv
//
//     # The fields of the search window, in order: columns Display, Control
//     # (EDIT or COMBO), Table, Field (a caption), Helper.
//     [search]
//     file = search.csv
//
// Footnote is optional; every other key of [directory] and every "file" is
// required.
class DirectorySource {
public:
    // The content, already checked with DirectoryBuilder::Check. Throws
    // RuntimeException with the file and line of the first fault
    // ("<path>:<line>: <problem>"), IOException for a file that cannot be read.
    static DirectoryContent Read(const QString& folder);
};

} // namespace directory
