#pragma once

#include "FindInCrypt.h"
#include "SearchField.h"

#include "services/AppServices.h"

#include <QList>
#include <QString>
#include <functional>

// Builds the one statement that runs a search: every entry of DATA whose
// fields hold the values chosen, joined on _IKEY to the other tables the
// fields live in, in the directory's default order.
//
// No typed value enters the statement. Each value is turned into order keys
// by the rank finder and the statement compares order keys only:
//   Smith          whole value       [_IF] = key
//   Sm*            beginning         [_IF] BETWEEN first AND last key beginning so
//   *              every value       [_IF] BETWEEN 2 AND 9999999
//   "A"-"C"        range             [_IF] BETWEEN key of A (or next) AND key of C (or the one before)
//   "A"-"C*"       range to a prefix [_IF] BETWEEN key of A AND last key beginning with C
//   "A"-"*"        open range        [_IF] BETWEEN key of A AND 9999999
// (each typed value stands between double quotes in the field's value list,
// so a range is typed A"-"C). Every BETWEEN takes whole keys only
// (directory::WholeKey), as "=" and the rank finder do.
class SearchSQL {
public:
    using Yield = std::function<void()>;

    // The statement for the fields of the option rows, in row order. Every
    // field that has values gets its Table written back in capitals, a to z
    // raised as SQLite reads names (directory::NameInCapitals): the same
    // table.
    // `yield` lets the event loop run between steps. A field whose table or
    // column cannot be named in a statement makes the statement empty, which
    // the engine refuses like any statement that names what is not there.
    static QString Build(const QList<SearchFieldPtr>& options, AppServices& services, const Yield& yield);

private:
    SearchSQL(AppServices& services, const Yield& yield);

    void addField(SearchField& field);
    // The condition on the order-key column that a piece of the value list adds.
    QString condition(const QString& orderKey, const QString& field, const QString& piece);
    // The lower end of a range: the first value at or above `text`.
    void lowerBound(const QString& field, const QString& text);
    QString assembled() const;
    // Lets the event loop run.
    void pause() const;
    // A name between brackets; one that cannot be written there marks the
    // statement as not to be run.
    QString bracketed(const QString& name);

    AppServices& mServices;
    const Yield& mYield;
    FindInCrypt mFinder;

    QString mSelectList = QStringLiteral("SELECT [DATA].* ");
    QString mFromList;
    QString mJoinText;
    QString mConditionText;
    QString mCurrentTable;
    bool mHasDataGroup = false;
    bool mUnwritable = false;
    qint32 mLower = 0;
    qint32 mUpper = 0;
};
