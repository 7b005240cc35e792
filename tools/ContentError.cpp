/*
 * Turns a content fault's place into the message text passed to RuntimeException, while the
 * constructor keeps the place, name, row, column and problem apart for readers that locate the
 * fault.
 */
#include "ContentError.h"

namespace directory {

namespace {

QString describe(ContentError::Place place, const QString& name, int row, const QString& problem)
{
    QString where;
    switch (place) {
    case ContentError::Place::Directory:
        return problem;
    case ContentError::Place::Table:
        where = QStringLiteral("table %1").arg(name);
        break;
    case ContentError::Place::SearchField:
        // A search field is named by its position alone, so row 2 gives "search field 3: ..." and
        // the name is not used.
        return QStringLiteral("search field %1: %2").arg(row + 1).arg(problem);
    case ContentError::Place::Helper:
        where = QStringLiteral("helper table %1").arg(name);
        break;
    }
    if (row >= 0)
        where += QStringLiteral(", row %1").arg(row + 1);
    return where + QStringLiteral(": ") + problem;
}

} // namespace

ContentError::ContentError(Place place, const QString& name, int row, int column, const QString& problem)
    : RuntimeException(describe(place, name, row, problem))
    , mPlace(place)
    , mName(name)
    , mRow(row)
    , mColumn(column)
    , mProblem(problem)
{
}

} // namespace directory
