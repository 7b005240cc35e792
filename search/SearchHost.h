#pragma once

#include "SearchField.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the search window needs of the window that opens it: whether to
// continue the last search, the memory of that search, and running a search
// statement. The main window is the one host; tests stand in for it.
class SearchHost {
public:
    virtual ~SearchHost();

    // Set before the search window opens: true asks it to continue the last
    // search, read back from mSearch and SearchString.
    bool contSearch = false;
    // The field of each criteria row of the last search, in row order; a
    // field with three rows stands here three times.
    QList<SearchFieldPtr> mSearch;
    // The text of each criteria row of the last search, in row order, and
    // one empty entry after them.
    QStringList SearchString;

    // Runs the search statement and shows what it finds; true when it found
    // at least one entry. It tells the user itself when nothing was found
    // or the statement failed.
    virtual bool DoSearch(const QString& sql) = 0;

    // Forgets the last search: mSearch and SearchString end up empty.
    void ClearSearch();
};
