#include "SearchSQL.h"

#include "SearchCriteria.h"

#include "engine/DirectoryConventions.h"

#include <limits>
#include <utility>

namespace {

// The order key above every other: "up to the last value".
const QString kLastKey = QString::number(directory::kLastOrderKey);
// "Every value" starts at the first key of a non-empty value: it leaves out
// the entries that have none.
const QString kFirstValueKey = QString::number(directory::kEmptyOrderKey + 1);
// Stands between the two texts of a range: "lower"-"upper".
const QString kRangeMarker = QStringLiteral("\"-\"");

// Where the range marker stands in a piece: between two texts, never on the
// piece's own first or last quote (a lone "-" typed as a value reads as the
// marker itself, and is no range); -1 when the piece is no range.
qsizetype rangeMarker(const QString& piece)
{
    const qsizetype at = piece.indexOf(kRangeMarker, 1);
    return at >= 1 && at + kRangeMarker.size() <= piece.size() - 1 ? at : -1;
}

// The entries whose order key lies in a range. Only whole keys count, as
// the rank finder counts them: a key with a fraction stands for no value
// in the order, and "*" or a range would otherwise take the entries that an
// exact search and every lookup pass by.
QString between(const QString& orderKey, const QString& lower, const QString& upper)
{
    return orderKey + QStringLiteral(" BETWEEN ") + lower + QStringLiteral(" AND ") + upper + QStringLiteral(" AND ")
        + directory::WholeKey(orderKey);
}

QString between(const QString& orderKey, qint32 lower, const QString& upper)
{
    return between(orderKey, QString::number(lower), upper);
}

QString between(const QString& orderKey, qint32 lower, qint32 upper)
{
    return between(orderKey, QString::number(lower), QString::number(upper));
}

} // namespace

SearchSQL::SearchSQL(AppServices& services, const Yield& yield)
    : mServices(services), mYield(yield), mFinder(services)
{
    mFinder.m_pDB = services.Database();
    mFinder.cryptFish = services.Cipher();
}

QString SearchSQL::Build(const QList<SearchFieldPtr>& options, AppServices& services, const Yield& yield)
{
    SearchSQL statement(services, yield);

    QList<SearchField*> fields;
    for (const SearchFieldPtr& field : options) {
        fields << field.get();
        statement.pause();
    }
    // Grouped by table, the tables in alphabetical order, the fields of one
    // table in the order of their option rows. Tables are compared by name
    // as SQLite tells them apart.
    for (qsizetype entry = 1; entry < fields.size(); ++entry) {
        for (qsizetype at = entry; at > 0 && directory::CompareNames(fields[at]->Table, fields[at - 1]->Table) < 0;
             --at) {
            std::swap(fields[at], fields[at - 1]);
            statement.pause();
        }
        statement.pause();
    }
    for (SearchField* field : fields) {
        if (!field->Value.isEmpty())
            statement.addField(*field);
        statement.pause();
    }
    return statement.assembled();
}

void SearchSQL::addField(SearchField& field)
{
    field.Table = directory::NameInCapitals(field.Table);
    const QString& table = field.Table;
    const QString name = bracketed(table);
    if (table != mCurrentTable) {
        mFinder.OpenTable(table);
        mCurrentTable = table;
        mFromList += name + QStringLiteral(", ");
        mConditionText += mConditionText.isEmpty() ? QStringLiteral(" ( ") : QStringLiteral(" ) AND ( ");
        if (table == directory::kDataTable) {
            mHasDataGroup = true;
        } else {
            if (!mJoinText.isEmpty())
                mJoinText += QStringLiteral(" AND ");
            mJoinText += QStringLiteral(" [DATA].[_IKEY] = ") + name + QStringLiteral(".[_IKEY] ");
        }
    } else {
        mConditionText += QStringLiteral(" AND ");
    }
    const QString orderKey = name + u'.' + bracketed(directory::kOrderKeyPrefix + field.Field);
    // DATA's columns are all selected already.
    if (table != directory::kDataTable) {
        mSelectList += QStringLiteral(", ") + name + u'.' + bracketed(field.Field) + QStringLiteral(" , ") + orderKey
            + u' ';
    }

    mConditionText += QStringLiteral(" (");
    const QStringList pieces = criteria::Pieces(field.Value);
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        mConditionText += condition(orderKey, field.Field, pieces[p]);
        if (p + 1 < pieces.size()) {
            mConditionText += QStringLiteral(" OR ");
            pause();
        }
    }
    mConditionText += QStringLiteral(") ");
}

QString SearchSQL::condition(const QString& orderKey, const QString& field, const QString& piece)
{
    using Landing = FindInCrypt::Landing;
    const qsizetype marker = rangeMarker(piece);
    const qsizetype star = piece.indexOf(u'*');
    if (marker >= 0) {
        lowerBound(field, piece.mid(1, marker - 1));
        const qsizetype upperStart = marker + kRangeMarker.size();
        if (star > marker) {
            const QString upperPrefix = piece.mid(upperStart, star - upperStart);
            if (upperPrefix.isEmpty())
                return between(orderKey, mLower, kLastKey);
            mUpper = mFinder.FindLastPartial(field, upperPrefix, mUpper);
            // No value begins with the prefix: the range ends at the last
            // value before it, not at the first one after.
            if (mFinder.LastLanding() == Landing::After)
                --mUpper;
            return between(orderKey, mLower, mUpper);
        }
        const QString upper = piece.mid(upperStart, piece.size() - 1 - upperStart);
        const qint32 top = mFinder.FindLastExact(field, upper, mUpper);
        if (top >= 0)
            mUpper = top;
        else if (mFinder.LastLanding() == Landing::Before)
            mUpper = -top; // every value lies below the top: the greatest is in
        else
            mUpper = -top - 1; // the first value above the top is out
        if (mUpper < mLower)
            mLower = mUpper = 0;
        return between(orderKey, mLower, mUpper);
    }
    if (star == 0 || star == 1)
        return between(orderKey, kFirstValueKey, kLastKey);
    if (star > 1) {
        const QString prefix = piece.mid(1, star - 1);
        mLower = mFinder.FindPartial(field, prefix, mLower);
        mUpper = mFinder.FindLastPartial(field, prefix, mUpper);
        if (mLower < 0)
            mLower = mUpper = 0;
        return between(orderKey, mLower, mUpper);
    }
    mLower = mFinder.FindExact(field, piece.mid(1, piece.size() - 2), mLower);
    if (mLower < 0)
        mLower = mUpper = 0;
    return orderKey + QStringLiteral(" = ") + QString::number(mLower);
}

void SearchSQL::lowerBound(const QString& field, const QString& text)
{
    const qint32 found = mFinder.FindExact(field, text, mLower);
    mLower = qAbs(found);
    // Every value lies below the bottom: the range starts after the last one.
    if (found < 0 && mFinder.LastLanding() == FindInCrypt::Landing::Before
        && mLower < std::numeric_limits<qint32>::max())
        ++mLower;
}

QString SearchSQL::assembled() const
{
    if (mUnwritable)
        return {};
    QString from = mFromList;
    while (from.endsWith(u' '))
        from.chop(1);
    if (from.isEmpty())
        from = QStringLiteral("[DATA]");
    else if (mHasDataGroup)
        from.chop(1); // the comma after the last table
    else
        from += QStringLiteral(" [DATA] ");

    QString where;
    if (!mConditionText.isEmpty()) {
        const QString conditions = mConditionText + QStringLiteral(" ) ");
        where = mJoinText.isEmpty()
            ? QStringLiteral("WHERE ( ") + conditions + QStringLiteral(" ) ")
            : QStringLiteral("WHERE ") + mJoinText + QStringLiteral(" AND ( ") + conditions + QStringLiteral(" ) ");
    }
    QString sql = mSelectList + QStringLiteral(" FROM ") + from + u' ' + where;
    const QString sort = mServices.DefaultSort();
    if (!sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;
    return sql;
}

QString SearchSQL::bracketed(const QString& name)
{
    const std::optional<QString> quoted = directory::QuoteName(name);
    if (!quoted)
        mUnwritable = true;
    return quoted.value_or(QStringLiteral("[]"));
}

void SearchSQL::pause() const
{
    if (mYield)
        mYield();
}
