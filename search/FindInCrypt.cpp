#include "FindInCrypt.h"

#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"

#include <limits>

namespace {

// The number of characters of the text, one beyond U+FFFF counting once.
qsizetype characterCount(const QString& text)
{
    qsizetype characters = 0;
    for (qsizetype unit = 0; unit < text.size(); ++unit, ++characters) {
        if (text[unit].isHighSurrogate() && unit + 1 < text.size() && text[unit + 1].isLowSurrogate())
            ++unit;
    }
    return characters;
}

// The first `count` characters of the text; all of it when it is shorter.
QString leftCharacters(const QString& text, qsizetype count)
{
    qsizetype unit = 0;
    for (qsizetype character = 0; character < count && unit < text.size(); ++character) {
        const bool pair = text[unit].isHighSurrogate() && unit + 1 < text.size() && text[unit + 1].isLowSurrogate();
        unit += pair ? 2 : 1;
    }
    return text.left(unit);
}

// The order key held as text; a text that is no number gives 0, and keys
// stay within 32 bits, of either sign.
qint32 orderKey(const QString& text)
{
    constexpr double limit = std::numeric_limits<qint32>::max();
    const double key = text.toDouble();
    return qint32(qBound(-limit, key, limit));
}

// Rows of the finder count from 0, the cursor's records from 1.
void moveTo(VCursor& rows, qint32 row)
{
    rows.Position(row + 1);
}

FindInCrypt::Landing landingOf(int comparison)
{
    return comparison < 0 ? FindInCrypt::Landing::Before
        : comparison > 0  ? FindInCrypt::Landing::After
                          : FindInCrypt::Landing::Matching;
}

} // namespace

FindInCrypt::FindInCrypt(AppServices& services) : mServices(services)
{
}

qint32 FindInCrypt::FindExact(const QString& field, const QString& value, qint32 seed)
{
    return find(Operation::Exact, field, value, seed);
}

qint32 FindInCrypt::FindLastExact(const QString& field, const QString& value, qint32 seed)
{
    return find(Operation::LastExact, field, value, seed);
}

qint32 FindInCrypt::FindLastPartial(const QString& field, const QString& value, qint32 seed)
{
    return find(Operation::LastPartial, field, value, seed);
}

qint32 FindInCrypt::FindPartial(const QString& field, const QString& value, qint32 seed)
{
    return find(Operation::Partial, field, value, seed);
}

qint32 FindInCrypt::OpenTable(const QString& table)
{
    m_TableName = table;
    return 1;
}

qint32 FindInCrypt::find(Operation operation, const QString& field, const QString& value, qint32 seed)
{
    mLanding = Landing::Unknown;
    const QString target = directory::OrderText(value);
    const qsizetype length = characterCount(target);
    auto whole = [&target](const QString& probed) { return directory::CompareOrderText(probed, target); };
    auto beginning = [&target, length](const QString& probed) {
        return directory::CompareOrderText(leftCharacters(probed, length), target);
    };
    // Whether the search goes on above the probed row.
    auto movesUp = [&](const QString& probed) {
        switch (operation) {
        case Operation::LastExact:
            return whole(probed) < 0;
        case Operation::LastPartial:
            return beginning(probed) <= 0;
        default:
            return whole(probed) <= 0;
        }
    };

    QString probed; // the last value probed; empty before the first
    qint32 result = seed;
    try {
        const VCursorPtr ordered = orderedRows(field);
        VCursor& rows = *ordered;
        const qint32 n = rows.RecordCount();
        qint32 lo = 0, hi = n, mid = n / 2;
        rows.FirstRecord();
        moveTo(rows, mid);
        while (lo < hi - 1) {
            probed = probe(rows, field);
            (movesUp(probed) ? lo : hi) = mid;
            mid = qint32(lo + (hi - lo) / 2.0);
            moveTo(rows, mid);
        }
        probed = probe(rows, field);

        // The search ends on the last row at or below the value (the first
        // at or above it for FindLastExact); one step lands on the answer.
        bool stepped = false;
        switch (operation) {
        case Operation::LastExact:
            if (mid > 0 && whole(probed) > 0)
                moveTo(rows, mid - 1);
            if (mid < n - 1 && whole(probed) < 0)
                moveTo(rows, mid + 1);
            break;
        case Operation::LastPartial:
            stepped = mid < n - 1 && beginning(probed) < 0;
            break;
        default:
            stepped = mid < n - 1 && whole(probed) < 0;
            break;
        }
        if (stepped)
            moveTo(rows, mid + 1);
        if (operation != Operation::LastPartial)
            probed = probe(rows, field);

        const VField* key = rows.Field(directory::kOrderKeyPrefix + field);
        if (!key)
            throw RuntimeException(QStringLiteral("The order key column is not there."));
        result = orderKey(key->GetString());
        if (n > 0) {
            if (operation == Operation::LastPartial)
                mLanding = stepped ? Landing::After : landingOf(beginning(probed));
            else
                mLanding = landingOf(operation == Operation::Partial ? beginning(probed) : whole(probed));
        }
    } catch (const std::exception&) {
        reportFailure(operation);
        result = seed;
    }

    bool missed = false;
    switch (operation) {
    case Operation::Exact:
    case Operation::LastExact:
        missed = whole(probed) != 0;
        break;
    case Operation::Partial:
        missed = beginning(probed) != 0;
        break;
    case Operation::LastPartial:
        break;
    }
    return missed ? -result : result;
}

VCursorPtr FindInCrypt::orderedRows(const QString& field)
{
    if (!m_pDB)
        throw NilObjectException(QStringLiteral("There is no directory to search."));
    const std::optional<QString> table = directory::QuoteName(m_TableName);
    const std::optional<QString> key = directory::QuoteName(directory::OrderKeyColumn(field));
    if (!table || !key)
        throw RuntimeException(QStringLiteral("The table or column name cannot be written into a statement."));
    const QString sql = QStringLiteral("SELECT * FROM ") + *table + QStringLiteral(" ORDER BY ") + *key;
    VCursorPtr cursor = m_pDB->SqlSelectKeepingOrder(sql);
    if (!cursor)
        throw RuntimeException(m_pDB->ErrString());
    return cursor;
}

QString FindInCrypt::probe(VCursor& rows, const QString& field) const
{
    const VField* column = rows.Field(field);
    if (!column)
        throw RuntimeException(QStringLiteral("The column is not there."));
    if (!cryptFish)
        throw NilObjectException(QStringLiteral("There is no cipher to read the directory with."));
    QString plain;
    Decipher(column->GetString(), plain);
    return directory::OrderText(plain);
}

void FindInCrypt::Decipher(const QString& stored, QString& plain) const
{
    cryptFish->DecryptString(stored, plain);
}

void FindInCrypt::reportFailure(Operation operation)
{
    // Both spellings are the ones the user has always been shown.
    const QString beginning = operation == Operation::Exact || operation == Operation::LastExact
        ? QStringLiteral("Database error while beginning a search of the directory!  Make sure the Vantorra CD is "
                         "in the CD-Rom Drive.")
        : QStringLiteral("Database error while begining a search of the directory!  Make sure the Vantorra CD is "
                         "in the CD-Rom Drive.");
    const int number = m_pDB ? m_pDB->ErrNumber() : 0;
    mServices.ReportError(beginning + platform::EndOfLine()
                          + QStringLiteral(" If the problem persists, re-install the Vantorra program, or read Help "
                                           "for information on technical support.")
                          + platform::EndOfLine() + QStringLiteral("(Error Number ") + QString::number(number)
                          + u')');
}
