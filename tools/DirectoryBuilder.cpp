// Writing the directory database.
#include "DirectoryBuilder.h"

#include "OrderKeys.h"
#include "ParallelFor.h"
#include "SqliteWriter.h"
#include "cipher/Blowfish.h"
#include "engine/DirectoryConventions.h"
#include "platform/MemoryBlock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <tuple>

namespace directory {

namespace {

// The grid sizes a column by its declared length; no column is declared
// narrower than one E-string group.
constexpr qsizetype kMinimumLength = 10;

// Every name reaching here has passed the content's check, which refuses
// the names brackets cannot hold.
QString bracketed(const QString& name)
{
    return QuoteName(name).value();
}

QString varchar(qsizetype longest)
{
    return QStringLiteral("VARCHAR(%1)").arg(std::max(longest, kMinimumLength));
}

// An E-string holds ten characters for every group of eight plain ones.
qsizetype estringLength(qsizetype plainLength)
{
    return (plainLength + 7) / 8 * 10;
}

// Appends the E-string of one value to `out`. The E-string is ASCII, so its
// characters are its UTF-8 bytes. `plain` and `estring` are the caller's,
// reused from value to value so that their storage is allocated once.
void encipher(const Blowfish& fish, QStringView value, QString& plain, QString& estring, QByteArray& out)
{
    plain.resize(0);
    plain.append(value);
    fish.EncryptString(plain, estring);
    const qsizetype at = out.size();
    out.resize(at + estring.size());
    char* bytes = out.data() + at;
    for (qsizetype i = 0; i < estring.size(); ++i)
        bytes[i] = char(estring[i].unicode());
}

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// A table of plain texts, written in the given order: Application, QSearch
// and the helper tables. An integer column is named with a leading "#".
void writePlainTable(SqliteWriter& db, const QString& name, const QStringList& columns,
                     const std::vector<QStringList>& rows)
{
    QStringList declarations, parameters;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (columns[c].startsWith(u'#')) {
            declarations << bracketed(columns[c].mid(1)) + QStringLiteral(" INTEGER");
        } else {
            qsizetype longest = 0;
            for (const QStringList& row : rows)
                longest = std::max(longest, row[c].size());
            declarations << bracketed(columns[c]) + u' ' + varchar(longest);
        }
        parameters << QStringLiteral("?%1").arg(c + 1);
    }
    db.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(bracketed(name), declarations.join(QStringLiteral(", "))));
    SqliteWriter::Statement insert =
        db.Prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(bracketed(name), parameters.join(u',')));
    std::vector<QByteArray> texts(size_t(columns.size()));
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns[c].startsWith(u'#')) {
                insert.BindInteger(int(c + 1), row[c].toLongLong());
            } else {
                texts[size_t(c)] = row[c].toUtf8();
                insert.BindText(int(c + 1), view(texts[size_t(c)]));
            }
        }
        insert.Run();
    }
}

void writeConfiguration(SqliteWriter& db, const DirectoryContent& content, const Blowfish& fish)
{
    writePlainTable(db, kApplicationTable, {QStringLiteral("Key"), QStringLiteral("Value")},
                    {{QStringLiteral("DefaultSort1"), content.defaultSort1},
                     {QStringLiteral("DefaultSort2"), content.defaultSort2},
                     {QStringLiteral("Footnote"), content.footnote},
                     {QStringLiteral("AppTitle"), content.appTitle}});

    QString plain, estring;
    QByteArray noRecords;
    encipher(fish, StoredValue(content.noRecordsFound, true), plain, estring, noRecords);
    db.Execute(QStringLiteral("CREATE TABLE [Blank] ([_IKEY] INTEGER, [No|Records|Found] %1)")
                   .arg(varchar(noRecords.size())));
    SqliteWriter::Statement blank = db.Prepare(QStringLiteral("INSERT INTO [Blank] VALUES (-1, ?1)"));
    blank.BindText(1, view(noRecords));
    blank.Run();
    db.Execute(QStringLiteral("CREATE INDEX [Blank:_IKEY] ON [Blank] ([_IKEY])"));

    // QSearch names each column as its table stores it, bar-spelled.
    std::vector<QStringList> fields;
    for (size_t f = 0; f < content.searchFields.size(); ++f) {
        const SearchFieldSpec& field = content.searchFields[f];
        fields.push_back({field.display, field.control, field.table, BarSpelled(field.field), field.helper,
                          QString::number(f + 1)});
    }
    writePlainTable(db, kSearchTable,
                    {QStringLiteral("Display"), QStringLiteral("Control"), QStringLiteral("Table"),
                     QStringLiteral("Field"), QStringLiteral("Helper"), QStringLiteral("#Sequence")},
                    fields);

    for (const HelperTable& helper : content.helpers) {
        std::vector<QStringList> choices;
        for (const auto& [display, actual] : helper.choices)
            choices.push_back({display, actual});
        writePlainTable(db, helper.name, {QStringLiteral("Display"), QStringLiteral("Actual")}, choices);
    }
}

qsizetype columnIndex(const BuildTable& table, const QString& caption)
{
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].caption == caption)
            return qsizetype(c);
    }
    return -1;
}

// What one column stores for a run of rows: the texts side by side, and
// their order keys when the column has them.
struct StoredTexts {
    QByteArray bytes;
    std::vector<qsizetype> starts;
    std::vector<qint32> orderKeys;

    std::string_view at(size_t i) const
    {
        return {bytes.constData() + starts[i], size_t(starts[i + 1] - starts[i])};
    }
};

// What one column stores for the `count` rows listed from `rows`: E-strings
// in an enciphered table, the values themselves in a plain one. Reading the
// rows out of order is the slow part, so it is done here, on all cores.
void storeTexts(const BuildTable& table, size_t column, const std::vector<qint32>& ranks, const Blowfish& fish,
                const qint32* rows, size_t count, StoredTexts& out)
{
    const QStringList& values = table.columns[column].values;
    out.orderKeys.clear();
    if (!ranks.empty()) {
        for (size_t i = 0; i < count; ++i)
            out.orderKeys.push_back(ranks[size_t(rows[i])]);
    }
    out.bytes.resize(0);
    out.bytes.reserve(qsizetype(count) * 24);
    out.starts.clear();
    QString plain, estring;
    for (size_t i = 0; i < count; ++i) {
        const QStringView value = StoredValue(values[rows[i]], table.enciphered);
        out.starts.push_back(out.bytes.size());
        if (table.enciphered)
            encipher(fish, value, plain, estring, out.bytes);
        else
            out.bytes += value.toUtf8();
    }
    out.starts.push_back(out.bytes.size());
}

// Rows written per round: the stored texts of a round are made on all cores
// at once, column by column, and then written row by row.
constexpr size_t kRoundRows = 65536;

// Writes one table of entries and its indexes. DATA's rows go in the default
// order, those of a related table in the order given, which the detail page
// keeps. Adds the names of the indexes of single order keys to the list.
void writeEntries(SqliteWriter& db, const BuildTable& table, const DirectoryContent& content, const Blowfish& fish,
                  QStringList& orderKeyIndexes)
{
    const size_t rows = table.keys.size();
    const size_t columns = table.columns.size();

    // Each column is ranked and measured on its own, so all at once.
    std::vector<std::vector<qint32>> ranks(columns);
    std::vector<qsizetype> longest(columns, 0);
    ParallelFor(columns, [&](size_t c) {
        const BuildColumn& column = table.columns[c];
        if (column.searchable)
            ranks[c] = RankValues(column.values, table.enciphered);
        for (const QString& value : column.values)
            longest[c] = std::max(longest[c], StoredValue(value, table.enciphered).size());
    });

    QStringList declarations{QStringLiteral("[_IKEY] INTEGER")};
    for (size_t c = 0; c < columns; ++c) {
        const BuildColumn& column = table.columns[c];
        declarations << bracketed(BarSpelled(column.caption)) + u' '
                + varchar(table.enciphered ? estringLength(longest[c]) : longest[c]);
        if (column.searchable)
            declarations << bracketed(OrderKeyColumn(column.caption)) + QStringLiteral(" INTEGER");
    }

    std::vector<qint32> order(rows);
    std::iota(order.begin(), order.end(), 0);
    if (table.name == kDataTable) {
        const std::vector<qint32>& first = ranks[size_t(columnIndex(table, content.defaultSort1))];
        const std::vector<qint32>& second = ranks[size_t(columnIndex(table, content.defaultSort2))];
        const std::vector<qint32>& keys = table.keys;
        std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
            return std::tie(first[size_t(a)], second[size_t(a)], keys[size_t(a)])
                < std::tie(first[size_t(b)], second[size_t(b)], keys[size_t(b)]);
        });
    }

    const QString name = bracketed(table.name);
    db.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, declarations.join(QStringLiteral(", "))));
    QStringList parameters;
    for (qsizetype p = 1; p <= declarations.size(); ++p)
        parameters << QStringLiteral("?%1").arg(p);
    SqliteWriter::Statement insert =
        db.Prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, parameters.join(u',')));

    std::vector<StoredTexts> texts(columns);
    for (size_t begin = 0; begin < rows; begin += kRoundRows) {
        const size_t count = std::min(kRoundRows, rows - begin);
        ParallelFor(columns, [&](size_t c) {
            storeTexts(table, c, ranks[c], fish, order.data() + begin, count, texts[c]);
        });
        for (size_t i = 0; i < count; ++i) {
            int parameter = 1;
            insert.BindInteger(parameter++, table.keys[size_t(order[begin + i])]);
            for (size_t c = 0; c < columns; ++c) {
                insert.BindText(parameter++, texts[c].at(i));
                if (!texts[c].orderKeys.empty())
                    insert.BindInteger(parameter++, texts[c].orderKeys[i]);
            }
            insert.Run();
        }
    }

    // Indexes come after the rows: building one at the end is much faster
    // than keeping it up to date row by row. The search reads each table in
    // the order of one order key, and the detail page an entry's rows.
    QStringList orderKeys;
    for (const BuildColumn& column : table.columns) {
        if (column.searchable)
            orderKeys << OrderKeyColumn(column.caption);
    }
    auto index = [&db, &table, &name](const QString& title, const QStringList& columns) {
        QStringList quoted;
        for (const QString& column : columns)
            quoted << bracketed(column);
        db.Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(bracketed(table.name + u':' + title), name, quoted.join(QStringLiteral(", "))));
    };
    const bool isData = SameName(table.name, kDataTable);
    // A search on a related table's field reaches DATA by the entry key, for
    // every entry it finds, and sorts the entries by DATA's order keys (the
    // default order, or the column whose header was clicked). Holding every
    // order key after the entry key, DATA's key index answers both without
    // reading DATA's rows; the detail page's record queries use it as well.
    index(kKeyColumn, isData ? QStringList{kKeyColumn} + orderKeys : QStringList{kKeyColumn});
    for (const QString& column : orderKeys) {
        // A related table's order key is followed by the entry key, so that
        // a search on that field finds the entries to join from the index
        // alone.
        index(column, isData ? QStringList{column} : QStringList{column, kKeyColumn});
        orderKeyIndexes << table.name + u':' + column;
    }
    if (isData) {
        // The list of all entries is read in the default order far more
        // often than in any other: an index on both default sort keys lets
        // the engine walk it instead of sorting the whole directory.
        const QString first = OrderKeyColumn(content.defaultSort1), second = OrderKeyColumn(content.defaultSort2);
        index(QStringLiteral("default order"), {first, second});
        // What a search on a related table finds it sorts in the default
        // order, reaching each entry by its key: an index of the entry key
        // and the two default sort keys alone is smaller than the key index
        // above, and so quicker to reach for every entry found.
        index(QStringLiteral("default order by key"), {kKeyColumn, first, second});
        // A search lists what it finds in the default order too. Led by the
        // default sort keys and holding every other order key and the entry
        // key, this index answers the conditions on any of DATA's fields, and
        // the joins to the related tables, in the order the list needs.
        QStringList searchOrder{first, second};
        for (const QString& column : orderKeys) {
            if (!searchOrder.contains(column))
                searchOrder << column;
        }
        index(QStringLiteral("search order"), searchOrder << kKeyColumn);
    } else if (!orderKeys.isEmpty()) {
        // A search joins a related table to DATA by entry key and tests its
        // order keys: this index answers both without reading the rows.
        index(QStringLiteral("search order"), QStringList{kKeyColumn} + orderKeys);
    }
}

// Statistics for SQLite's choice of index. Without sampled statistics SQLite
// guesses that a range over an order key holds a 64th of its rows, and would
// then fetch and sort the matches of a search by a field outside the default
// order; a search's range, beginning or "everything" usually holds far more.
// Each index of a single order key is described as holding four times its
// rows, so that such a range is reckoned at a 16th of the entries, where
// walking the search-order index costs less. A value looked up by "=" keeps
// its true share. The true rows of each table are stated last, which is what
// SQLite reads as the table's size.
void writeStatistics(SqliteWriter& db, const QStringList& orderKeyIndexes)
{
    db.Execute(QStringLiteral("ANALYZE"));
    if (orderKeyIndexes.isEmpty())
        return;
    QStringList names;
    for (const QString& index : orderKeyIndexes)
        names << QuoteLiteral(index).value_or(QStringLiteral("''"));
    db.Execute(QStringLiteral("CREATE TEMP TABLE measured AS SELECT tbl, idx, stat FROM sqlite_stat1; "
                              "DELETE FROM sqlite_stat1; "
                              "INSERT INTO sqlite_stat1 SELECT tbl, idx, CASE WHEN instr(stat, ' ') > 0 THEN "
                              "(CAST(stat AS INTEGER) * 4) || substr(stat, instr(stat, ' ')) ELSE stat END "
                              "FROM measured WHERE idx IN (%1); "
                              "INSERT INTO sqlite_stat1 SELECT tbl, idx, stat FROM measured "
                              "WHERE idx IS NULL OR idx NOT IN (%1); "
                              "DROP TABLE measured")
                   .arg(names.join(QStringLiteral(", "))));
}

void writeDatabase(const QString& path, const DirectoryContent& content)
{
    Blowfish fish;
    fish.Key(MemoryBlock::FromString(convKey(content.defaultSort1, content.defaultSort2)));

    SqliteWriter db(path);
    // The file only counts once it is complete and renamed into place, so
    // the build needs neither a journal nor waits for the disk. A small page
    // cache keeps the index sorter's runs small: sorted on disk in small
    // runs, an index of a million rows builds about twice as fast as in one
    // large run in memory.
    db.Execute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                              "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -4096; BEGIN"));
    writeConfiguration(db, content, fish);
    QStringList orderKeyIndexes;
    for (const BuildTable& table : content.tables)
        writeEntries(db, table, content, fish, orderKeyIndexes);
    writeStatistics(db, orderKeyIndexes);
    db.Execute(QStringLiteral("COMMIT"));
    db.Close();
}

} // namespace

void DirectoryBuilder::Build(const DirectoryContent& content, const QString& path)
{
    Check(content);

    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw IOException(QStringLiteral("Cannot create the folder %1").arg(target.absolutePath()));
    // Removed again by its destructor unless the build gets to the end.
    QTemporaryFile pending(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!pending.open())
        throw IOException(QStringLiteral("Cannot create a file beside %1: %2").arg(path, pending.errorString()));
    pending.close();

    writeDatabase(pending.fileName(), content);

    // The disc is read by everyone; the temporary file was made private.
    pending.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(pending.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
    if (error) {
        throw IOException(QStringLiteral("Cannot put the directory in place at %1: %2")
                              .arg(path, QString::fromStdString(error.message())));
    }
    pending.setAutoRemove(false);
}

} // namespace directory
