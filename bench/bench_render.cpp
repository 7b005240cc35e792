// How long one detail page takes to render, against its floor: the same
// record queries run bare in SQLite on a connection opened as the engine
// opens its own, each prepared once and run with the key bound, stepped
// through, and the fields the page shows read as text, nothing deciphered.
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

// One record query of a page: its table, and the fields the page shows from
// it.
struct PageQuery {
    QString table;
    QStringList fields;
};

// The renderer's queries for one page: one for every RELTABLE tag and one for
// every DATA tag outside them. Tags outside the sections count too, so this
// is an upper bound for unusual templates.
QList<PageQuery> pageQueries(const QString& text)
{
    static const QRegularExpression relTable(QStringLiteral("<RELTABLE>(.*?)</RELTABLE>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression data(QStringLiteral("<DATA>(.*?)</DATA>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression field(QStringLiteral("<,?\\[(.*?)\\]\\.\\[(.*?)\\]"));
    QList<PageQuery> queries;
    auto add = [&queries](const QString& tags) {
        PageQuery query;
        for (const auto& match : field.globalMatch(tags)) {
            if (query.table.isEmpty())
                query.table = match.captured(1);
            query.fields << match.captured(2);
        }
        if (!query.table.isEmpty())
            queries << query;
    };
    QString outside = text;
    for (const auto& match : relTable.globalMatch(text)) {
        add(match.captured(1));
        outside.replace(match.captured(0), QString());
    }
    for (const auto& match : data.globalMatch(outside))
        add(match.captured(1));
    return queries;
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

    BenchRenderer renderer(app);
    renderer.Initialize();
    const QByteArray bytes = templateBytes.readAll();
    renderer.SetTemplate(bytes);
    const QList<PageQuery> queries = pageQueries(QString::fromUtf8(bytes));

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
    sqlite3* db = connection->handle();
    auto recordQuery = [](const QString& table, const QString& key) {
        return (QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE ([") + table
                + QStringLiteral("].[_IKEY]=") + key + u')')
            .toUtf8();
    };
    auto readFields = [](sqlite3_stmt* stmt, const std::vector<int>& columns) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c : columns)
                sink = sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
    };

    // The floor: each query prepared once and run with the key bound, every
    // row stepped through and the fields the page shows read as text.
    struct FloorQuery {
        Statement stmt;
        std::vector<int> columns;
    };
    std::vector<FloorQuery> prepared;
    for (const PageQuery& query : queries) {
        const QByteArray sql = recordQuery(query.table, QStringLiteral("?1"));
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        FloorQuery floor{Statement(stmt), {}};
        for (const QString& name : query.fields)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (directory::BarSpelled(name).compare(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                                                         Qt::CaseInsensitive) == 0)
                    floor.columns.push_back(c);
        prepared.push_back(std::move(floor));
    }
    // Each figure is the best of several rounds, taken in turn, so that a
    // busy machine weighs on all of them alike.
    const long pages = long(keys.size());
    double rendered = 1e9, bare = 1e9, fromText = 1e9;
    for (int round = 0; round < 5; ++round) {
        rendered = qMin(rendered, bestPerItem(pages, [&] {
            for (const qint32 key : keys)
                sink = renderer.BuildDetails(QString(), key, QString(), QString()).size();
        }));
        bare = qMin(bare, bestPerItem(pages, [&] {
            for (const qint32 key : keys)
                for (const FloorQuery& query : prepared) {
                    sqlite3_bind_int64(query.stmt.get(), 1, key);
                    readFields(query.stmt.get(), query.columns);
                    sqlite3_reset(query.stmt.get());
                }
        }));
        // For comparison: the same queries prepared from their text every time.
        fromText = qMin(fromText, bestPerItem(pages, [&] {
            for (const qint32 key : keys)
                for (qsizetype q = 0; q < queries.size(); ++q) {
                    const QByteArray sql = recordQuery(queries[q].table, QString::number(key));
                    sqlite3_stmt* stmt = nullptr;
                    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK)
                        readFields(stmt, prepared[size_t(q)].columns);
                    sqlite3_finalize(stmt);
                }
        }));
    }

    std::printf("directory %s, template %s\n", qPrintable(database.NativePath()), qPrintable(templateFile.NativePath()));
    std::printf("%ld entries sampled, %lld queries per page; SQLite opened as the engine opens it\n", pages,
                static_cast<long long>(queries.size()));
    std::printf("  render one page                          %9.1f us\n", rendered * 1e6);
    std::printf("  floor: same queries, prepared once       %9.1f us   ratio %.2f (target <= 2)\n", bare * 1e6,
                rendered / bare);
    std::printf("  same queries, prepared from text         %9.1f us   ratio %.2f\n", fromText * 1e6,
                rendered / fromText);
    return 0;
}
