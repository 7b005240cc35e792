/*
 * Builds a directory file of invented people for the benchmarks, from fixed name pools and a
 * seeded generator, so every run with the same entry count yields the same entries. It fills a
 * DATA table of eight searchable columns and an Addresses table whose rows point back to DATA's
 * keys, then times only the builder's own work.
 */
#include "SyntheticDirectory.h"

#include "Stopwatch.h"
#include "tools/DirectoryBuilder.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// bounded's upper end is exclusive, so the index always falls in 0..size-1; every pool passed here
// is non-empty.
QString pick(QRandomGenerator& random, const QStringList& pool)
{
    return pool[random.bounded(int(pool.size()))];
}

} // namespace

double buildSyntheticDirectory(const QString& path, int entries)
{
    // An existing file is reused untouched, and 0 tells the caller that nothing was built.
    if (QFileInfo::exists(path))
        return 0;
    const QStringList last = {QStringLiteral("Álvarez"), QStringLiteral("Becker"), QStringLiteral("Castellanos"),
                              QStringLiteral("Dufour"), QStringLiteral("Eriksen"), QStringLiteral("Fournier"),
                              QStringLiteral("García"), QStringLiteral("Hoffmann"), QStringLiteral("Ibáñez"),
                              QStringLiteral("Jørgensen"), QStringLiteral("Keller"), QStringLiteral("Lefèvre"),
                              QStringLiteral("Müller"), QStringLiteral("Nuñez"), QStringLiteral("Olsen"),
                              QStringLiteral("Petit")};
    const QStringList first = {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Chloé"),
                               QStringLiteral("Dieter"), QStringLiteral("Elena"), QStringLiteral("François"),
                               QStringLiteral("Greta"), QStringLiteral("Håkon"), QStringLiteral("Inés"),
                               QStringLiteral("Jürgen")};
    const QStringList towns = {QStringLiteral("Aarhus"), QStringLiteral("Bordeaux"), QStringLiteral("Córdoba"),
                               QStringLiteral("Düsseldorf"), QStringLiteral("Esbjerg"), QStringLiteral("Florence")};
    // A fixed seed gives the same entries in the same order on every run, so timings from separate
    // runs measure the same data.
    QRandomGenerator random(1234567);

    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Synthetic directory");
    content.footnote = QStringLiteral("Invented entries for measuring.");
    content.defaultSort1 = QStringLiteral("Last Name");
    content.defaultSort2 = QStringLiteral("First Name");
    content.noRecordsFound = QStringLiteral("No entries found.");

    directory::BuildTable data;
    data.name = QStringLiteral("DATA");
    const QStringList captions = {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Title"),
                                  QStringLiteral("Organization"), QStringLiteral("Town"), QStringLiteral("Region"),
                                  QStringLiteral("Phone"), QStringLiteral("Email")};
    for (const QString& caption : captions) {
        directory::BuildColumn column;
        column.caption = caption;
        column.searchable = true;
        column.values.reserve(entries);
        data.columns.push_back(std::move(column));
    }
    data.keys.reserve(size_t(entries));
    directory::BuildTable addresses;
    addresses.name = QStringLiteral("Addresses");
    addresses.columns.resize(2);
    addresses.columns[0].caption = QStringLiteral("Street");
    addresses.columns[1].caption = QStringLiteral("City");
    addresses.columns[1].searchable = true;
    // Keys run from 1 to entries, one per row, in the same order as every column's values.
    for (int e = 1; e <= entries; ++e) {
        data.keys.push_back(e);
        const QString surname = pick(random, last) + QString::number(random.bounded(5000));
        data.columns[0].values << surname;
        data.columns[1].values << pick(random, first);
        // bounded(3) gives 0, 1 or 2, so about two entries in three carry "Dr." and the rest an
        // empty title.
        data.columns[2].values << (random.bounded(3) ? QStringLiteral("Dr.") : QString());
        data.columns[3].values << QStringLiteral("Institute of Studies ") + QString::number(random.bounded(900));
        data.columns[4].values << pick(random, towns);
        data.columns[5].values << QStringLiteral("Region ") + QString::number(random.bounded(40));
        // An area part from 10 to 99 and a number from 100000 to 999999, such as "+45 37 512904".
        data.columns[6].values << QStringLiteral("+45 %1 %2").arg(random.bounded(90) + 10).arg(random.bounded(900000) + 100000);
        data.columns[7].values << surname.toLower() + QStringLiteral("@example.org");
        // Zero, one or two address rows per entry, each keyed by the entry's key e.
        for (int a = random.bounded(3); a > 0; --a) {
            addresses.keys.push_back(e);
            addresses.columns[0].values << QStringLiteral("%1 Harbour Street").arg(random.bounded(200) + 1);
            addresses.columns[1].values << pick(random, towns);
        }
    }
    content.tables.push_back(std::move(data));
    content.tables.push_back(std::move(addresses));

    // The clock starts only after the content is assembled, so the seconds returned cover the
    // builder alone.
    Stopwatch watch;
    directory::DirectoryBuilder::Build(content, path);
    return watch.seconds();
}
