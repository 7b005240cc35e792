#pragma once

#include "platform/RuntimeException.h"

#include <QString>

namespace directory {

// A fault in a directory's content, with the place it was found, so that a
// reader of source files can name the file and line it came from. Message()
// describes the place in terms of the content itself ("table Addresses,
// row 17: ..."); Problem() is the fault alone.
class ContentError : public RuntimeException {
public:
    enum class Place {
        Directory,   // the configuration; Name() is its key, e.g. "DefaultSort1"
        Table,       // Name() is the table
        SearchField, // Row() is the field's position in the search list
        Helper,      // Name() is the helper table
    };

    // `row` and `column` count from 0; -1 when the fault is not in one.
    ContentError(Place place, const QString& name, int row, int column, const QString& problem);

    Place Where() const { return mPlace; }
    const QString& Name() const { return mName; }
    int Row() const { return mRow; }
    int Column() const { return mColumn; }
    const QString& Problem() const { return mProblem; }

private:
    Place mPlace;
    QString mName;
    int mRow;
    int mColumn;
    QString mProblem;
};

} // namespace directory
