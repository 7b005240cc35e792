// How long one detail page takes to render, against its honest floor: the
// best plain SQLite work for the same page on a connection opened as the
// engine opens its own, one query per table the template names, prepared
// once and run with the record's key bound, and each value the page shows
// read and deciphered once: a field the template shows in several places is
// deciphered once per row, as the least work that shows it. Measured for
// the template and for a template of about 20 KB made by repeating its
// body, which shows every value many times over. Times per page are
// min / median over rounds in which page and floor take turns; the ratio is
// the median of the rounds' ratios, with their minimum beside it.
//
//     bench_render [DIRECTORY [TEMPLATE]]
//
// DIRECTORY is a disc folder (with vt.ini naming the database) or a database
// file; TEMPLATE the template file, by default DynTemplate.det of the disc
// folder. Without arguments the sample directory is used.
#include "Stopwatch.h"

#include "support/TestServices.h"

#include "engine/Connection.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "platform/TextStream.h"
#include "render/RenderHTML.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

volatile qsizetype sink;

class BenchRenderer : public RenderHTML {
public:
    using RenderHTML::RenderHTML;
    void SetTemplate(const QByteArray& bytes) { RenderHTML::SetTemplate(TemplateText(bytes)); }
};

// The database file a disc folder's settings name.
FolderItem databaseOf(const FolderItem& disc)
{
    QHash<QString, QString> settings;
    platform::TextInputStream ini = platform::TextInputStream::Open(disc.Child(QStringLiteral("vt.ini")));
    while (!ini.AtEnd()) {
        const QString line = ini.ReadLine();
        settings.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return disc.Child(settings.value(QStringLiteral("DatabaseFolder")))
        .Child(settings.value(QStringLiteral("DatabaseFile")));
}

// What a page shows from one table: the fields of value tags outside the
// related-table blocks, read in the table's first row for the record, and
// the fields of related-table blocks and lists, read in every row. A field
// is named once for every place that shows it.
struct ShownTable {
    QStringList firstRow;
    QStringList everyRow;
};

// The tables a template names and the fields it shows from each, in the
// order of their first mention.
QList<std::pair<QString, ShownTable>> shownTables(const QString& text)
{
    static const QRegularExpression relTable(QStringLiteral("<RELTABLE>(.*?)</RELTABLE>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression data(QStringLiteral("<DATA>(.*?)</DATA>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bracket(QStringLiteral("<(,?)\\[(.*?)\\]\\.\\[(.*?)\\]"));
    QList<std::pair<QString, ShownTable>> tables;
    auto tableOf = [&tables](const QString& name) -> ShownTable& {
        for (auto& [table, shown] : tables)
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return shown;
        tables.append({name, {}});
        return tables.back().second;
    };
    auto add = [&](const QString& tags, bool inRelTable) {
        for (const auto& match : bracket.globalMatch(tags)) {
            ShownTable& shown = tableOf(match.captured(2));
            (inRelTable || !match.captured(1).isEmpty() ? shown.everyRow : shown.firstRow) << match.captured(3);
        }
    };
    QString outside = text;
    for (const auto& match : relTable.globalMatch(text)) {
        for (const auto& tag : data.globalMatch(match.captured(1)))
            add(tag.captured(1), true);
        outside.replace(match.captured(0), QString());
    }
    for (const auto& tag : data.globalMatch(outside))
        add(tag.captured(1), false);
    return tables;
}

// A template of about 20 KB made from a smaller one: its body shown again
// and again, as a page that shows much of each entry would.
QByteArray largeTemplate(const QByteArray& bytes)
{
    const qsizetype bodyStart = bytes.toLower().indexOf("<body>");
    const qsizetype bodyEnd = bytes.toLower().lastIndexOf("</body>");
    if (bodyStart < 0 || bodyEnd <= bodyStart)
        return bytes;
    const QByteArray body = bytes.mid(bodyStart + 6, bodyEnd - bodyStart - 6);
    QByteArray large = bytes.left(bodyStart + 6);
    while (large.size() + body.size() + (bytes.size() - bodyEnd) < 20000)
        large += body;
    return large + bytes.mid(bodyEnd);
}

// The honest floor of a page: the best plain SQLite work for it, one query
// per table the template names for the record, each prepared once and run
// with the key bound, and each field the page shows from a row read and
// deciphered once, however many places show it.
class PageFloor {
public:
    PageFloor(sqlite3* db, const Blowfish& fish, const QString& templateText) : mFish(fish)
    {
        for (const auto& [table, shown] : shownTables(templateText)) {
            const QByteArray sql = (QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE [")
                                    + directory::kKeyColumn + QStringLiteral("] = ?1"))
                                       .toUtf8();
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
                continue;
            Query query{Statement(stmt), columns(stmt, shown.firstRow + shown.everyRow),
                        columns(stmt, shown.everyRow)};
            mQueries.push_back(std::move(query));
        }
    }

    size_t queries() const { return mQueries.size(); }

    void operator()(qint32 key) const
    {
        QString plain;
        for (const Query& query : mQueries) {
            sqlite3_stmt* stmt = query.stmt.get();
            sqlite3_bind_int64(stmt, 1, key);
            // A table shown only in its first row is read no further.
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                decipher(stmt, query.firstRow, plain);
                while (!query.laterRows.empty() && sqlite3_step(stmt) == SQLITE_ROW)
                    decipher(stmt, query.laterRows, plain);
            }
            sqlite3_reset(stmt);
        }
    }

private:
    // The columns deciphered in the record's first row (what the page shows
    // from it and from every row) and in each later row.
    struct Query {
        Statement stmt;
        std::vector<int> firstRow, laterRows;
    };

    // The columns of those fields, each once.
    static std::vector<int> columns(sqlite3_stmt* stmt, const QStringList& fields)
    {
        std::vector<int> found;
        for (const QString& field : fields)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (directory::BarSpelled(field).compare(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                                                         Qt::CaseInsensitive) == 0)
                    found.push_back(c);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    void decipher(sqlite3_stmt* stmt, const std::vector<int>& columns, QString& plain) const
    {
        for (int c : columns) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            const int bytes = sqlite3_column_bytes(stmt, c);
            if (bytes > 0) {
                mFish.DecryptString(QString::fromUtf8(text, bytes), plain);
                sink = plain.size();
            }
        }
    }

    const Blowfish& mFish;
    std::vector<Query> mQueries;
};

// Pages of every sampled entry rendered, beside the floor of the same
// pages, taking turns round by round; times per page.
void measure(const char* title, TestServices& app, sqlite3* db, const QByteArray& bytes,
             const std::vector<qint32>& keys)
{
    BenchRenderer renderer(app);
    renderer.Initialize();
    renderer.SetTemplate(bytes);
    const PageFloor floor(db, *app.AppFish, QString::fromUtf8(bytes));
    // Each round renders every sampled page a few times over, long enough
    // that a moment's disturbance weighs little on it.
    constexpr int kRounds = 21, kPasses = 5;
    const std::vector<Timings> t = inTurns(kRounds, {
        {[&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (const qint32 key : keys)
                    sink = renderer.BuildDetails(QString(), key, QString(), QString()).size();
        }},
        {[&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (const qint32 key : keys)
                    floor(key);
        }},
    });
    Timings page, bare;
    const double pages = double(kPasses) * double(keys.size());
    for (size_t round = 0; round < t[0].size(); ++round) {
        page.add(t[0].at(round) / pages);
        bare.add(t[1].at(round) / pages);
    }
    std::printf("%s: %lld bytes, %zu tables queried per page\n", title, static_cast<long long>(bytes.size()),
                floor.queries());
    std::printf("  render one page                          ");
    printTimes(page, 1e6, 8, 1);
    std::printf(" us\n  floor: each shown value deciphered once  ");
    printTimes(bare, 1e6, 8, 1);
    const Timings ratio = ratios(page, bare);
    std::printf(" us\n  ratio %.2f (median of %zu rounds; lowest round %.2f)\n", ratio.median(), ratio.size(),
                ratio.min());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QCoreApplication application(appArgc, argv);
    TestServices app;

    const FolderItem given(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VT_SAMPLE_DISC));
    const FolderItem database = given.Directory() ? databaseOf(given) : given;
    const FolderItem templateFile = argc > 2 ? FolderItem(QString::fromLocal8Bit(argv[2]))
                                             : given.Child(QStringLiteral("DynTemplate.det"));
    QFile templateBytes(templateFile.NativePath());
    if (!database.Exists() || !templateBytes.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: bench_render [DIRECTORY [TEMPLATE]]\n");
        return 2;
    }

    DatabaseEngine::Init(3145728);
    app.mDatabase = std::make_shared<VDatabase>();
    app.mDatabase->Open(database);
    app.AppFish = std::make_shared<Blowfish>();
    // Keyed as start-up keys it, from the two default sort captions.
    auto caption = [&app](const char* key) {
        const VCursorPtr row = app.mDatabase->SqlSelect(
            QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = '%1'").arg(QLatin1String(key)));
        return row && row->RecordCount() > 0 ? row->Field(QStringLiteral("Value"))->GetString() : QString();
    };
    app.AppFish->Key(MemoryBlock::FromString(directory::convKey(caption("DefaultSort1"), caption("DefaultSort2"))));
    app.mResourceFolder = templateFile.Parent();
    const QByteArray bytes = templateBytes.readAll();

    // A spread of entries over the whole directory.
    std::vector<qint32> keys;
    {
        const VCursorPtr all = app.mDatabase->SqlSelect(QStringLiteral("SELECT [_IKEY] FROM [DATA]"));
        const int count = all ? all->RecordCount() : 0;
        const int step = std::max(1, count / 200);
        for (int position = 1; position <= count; position += step) {
            all->Position(position);
            keys.push_back(all->Field(QStringLiteral("_IKEY"))->GetString().toInt());
        }
    }
    if (keys.empty()) {
        std::fprintf(stderr, "the directory has no entries\n");
        return 1;
    }

    int error = 0;
    QString errorText;
    const std::shared_ptr<Connection> connection = Connection::Open(database, error, errorText);
    if (!connection) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(database.NativePath()), qPrintable(errorText));
        return 1;
    }
    std::printf("directory %s, %zu entries sampled; SQLite opened as the engine opens it;"
                " times min / median per page\n",
                qPrintable(database.NativePath()), keys.size());
    measure(qPrintable(QStringLiteral("template ") + templateFile.NativePath()), app, connection->handle(), bytes,
            keys);
    measure("the same template's body repeated to about 20 KB", app, connection->handle(), largeTemplate(bytes),
            keys);
    return 0;
}
