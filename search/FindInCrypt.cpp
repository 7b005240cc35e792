#include "FindInCrypt.h"

#include "RowsByKey.h"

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

// The order key a lookup answers: the key of the row it landed on, a whole
// number, kept within 32 bits of either sign.
qint32 orderKey(qint64 key)
{
    constexpr qint64 limit = std::numeric_limits<qint32>::max();
    return qint32(qBound(-limit, key, limit));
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
    // The rows that the lookup passes over: those below the value, and for
    // FindLastPartial also those that begin with it. Keys rise with the
    // values, so these are the rows of the lowest keys.
    auto passedOver = [&](const QString& probed) {
        return operation == Operation::LastPartial ? beginning(probed) <= 0 : whole(probed) < 0;
    };

    QString probed; // the value last read: in the end, the row landed on
    qint32 result = seed;
    try {
        if (!m_pDB)
            throw NilObjectException(QStringLiteral("There is no directory to search."));
        const std::unique_ptr<RowsByKey> rows
            = RowsByKey::open(*m_pDB, m_TableName, field, Blowfish::LeadingUnits(target.size() + 1));
        if (!cryptFish)
            throw NilObjectException(QStringLiteral("There is no cipher to read the directory with."));
        const std::optional<RowsByKey::Row> lowest = rows->from(RowsByKey::kBelowEvery);
        const std::optional<qint64> highest = lowest ? rows->greatestKey() : std::nullopt;
        if (!highest) {
            result = 0; // no rows
        } else {
            // A binary search over the key values for the lowest key x whose
            // first row (the row of the smallest key at or above x) is not
            // passed over; past the greatest key, no row is. Each probe
            // seeks the row of x = the middle of the keys still open and
            // deciphers it; the search then goes on above the key that row
            // really has, so that keys that a directory leaves unused cost
            // no probe when the seek lands beyond them. Below a row kept,
            // a seek that lands on that same row again only says that the
            // keys between are unused: the row is not deciphered again. A
            // probe at least halves the keys still open: a lookup makes at
            // most ceil(log2(greatest - smallest key + 2)) probes, and
            // deciphers each row it reaches once. On the directory builder's
            // keys, ranks without gaps, that is ceil(log2(d + 1)) for d
            // distinct values, at most ceil(log2 n) + 1 for n rows.
            struct Probe {
                RowsByKey::Row row;
                QString value;
            };
            std::optional<Probe> lastPassed, firstKept;
            qint64 lo = lowest->key, hi = *highest + 1;
            while (lo < hi) {
                const qint64 mid = lo + (hi - lo) / 2;
                std::optional<RowsByKey::Row> row = rows->from(mid);
                if (!row)
                    throw RuntimeException(QStringLiteral("The order keys do not hold together."));
                if (firstKept && row->key == firstKept->row.key) {
                    hi = mid;
                    continue;
                }
                const QString value = probe(*rows, *row, target.size());
                probed = value; // what a failure from here on answers by
                if (passedOver(value)) {
                    lo = std::max(row->key, mid) + 1;
                    lastPassed = Probe{*std::move(row), value};
                } else {
                    hi = mid;
                    firstKept = Probe{*std::move(row), value};
                }
            }
            // firstKept is the first row not passed over, lastPassed the row
            // just before it; with every row passed over, lastPassed is the
            // last row. FindLastPartial stays on the last row beginning with
            // the value; the others land on the first row at or above it.
            if (!firstKept && !lastPassed)
                throw RuntimeException(QStringLiteral("The order keys do not hold together."));
            const Probe* landing = firstKept ? &*firstKept : &*lastPassed;
            if (operation == Operation::LastPartial) {
                if (lastPassed && beginning(lastPassed->value) == 0)
                    landing = &*lastPassed;
                mLanding = firstKept && landing == &*firstKept ? Landing::After
                                                               : landingOf(beginning(landing->value));
            } else {
                mLanding = landingOf(operation == Operation::Partial ? beginning(landing->value)
                                                                     : whole(landing->value));
            }
            probed = landing->value;
            result = orderKey(landing->row.key);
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

QString FindInCrypt::probe(RowsByKey& rows, const RowsByKey::Row& row, qsizetype units) const
{
    // Upper-casing maps each character on its own to one or more units, so
    // the first units + 1 characters of a value give at least units + 1
    // units: enough to tell how it compares with the text, as a whole or by
    // its beginning, however long the value goes on. A value megabytes long
    // is deciphered no further, unless blanks run on from there: only the
    // rest of the value tells whether they are its padding or lie between
    // words, and the two compare differently. The row read holds the
    // beginning that the first look needs; more is read again from the table.
    const qsizetype read = Blowfish::LeadingUnits(units + 1);
    QString plain;
    Decipher(
        [&](qsizetype wanted) {
            if (row.stored.size() < read || (wanted >= 0 && wanted <= read))
                return row.stored.left(wanted); // all there is, or all that is asked for
            return rows.stored(row.key, wanted);
        },
        units + 1, plain);
    return directory::OrderText(plain);
}

void FindInCrypt::Decipher(const Blowfish::StoredReader& stored, qsizetype characters, QString& plain) const
{
    cryptFish->DecryptLeading(stored, characters, plain);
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
