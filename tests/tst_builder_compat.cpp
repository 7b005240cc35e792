// Directories on the discs already handed out must stay readable: a source
// built today gives the database it gave before, value for value, and the
// texts stored then decipher to the same values now. The dump kept beside
// the source was written by the builder before characters were counted as
// code points; its captions reach up to codes whose key products wrap.
// Captions beyond U+FFFF, which no directory had then, key the cipher by
// code points.
#include "cipher/Blowfish.h"
#include "engine/DirectoryConventions.h"
#include "tools/DirectoryBuilder.h"
#include "tools/DirectorySource.h"
#include "tools/OrderKeys.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

using namespace directory;

namespace {

const QString kCompat = QStringLiteral(VT_COMPAT_DIR);

QString escaped(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
}

QString unescaped(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const QChar next = text[++i];
        plain += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return plain;
}

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    return Statement(stmt, sqlite3_finalize);
}

QString textAt(sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QStringLiteral("\\N");
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Everything the program can read of a database, one line each: the schema
// in the order it was made, then every value of every table by rowid as
// "table <tab> rowid <tab> column <tab> value".
QStringList dump(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Database db(raw, sqlite3_close);
    QStringList lines, tables;
    const Statement schema = prepare(db.get(), QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY rowid"));
    while (schema && sqlite3_step(schema.get()) == SQLITE_ROW) {
        lines << QStringLiteral("schema\t%1\t%2\t%3").arg(textAt(schema.get(), 0), textAt(schema.get(), 1),
                                                            escaped(textAt(schema.get(), 2)));
        if (textAt(schema.get(), 0) == QStringLiteral("table"))
            tables << textAt(schema.get(), 1);
    }
    for (const QString& table : std::as_const(tables)) {
        const Statement rows = prepare(db.get(), QStringLiteral("SELECT rowid, * FROM [%1] ORDER BY rowid").arg(table));
        while (rows && sqlite3_step(rows.get()) == SQLITE_ROW) {
            for (int c = 1; c < sqlite3_column_count(rows.get()); ++c) {
                lines << QStringLiteral("%1\t%2\t%3\t%4").arg(table, textAt(rows.get(), 0),
                                                              QString::fromUtf8(sqlite3_column_name(rows.get(), c)),
                                                              escaped(textAt(rows.get(), c)));
            }
        }
    }
    return lines;
}

// What a program reads of a dump: the tables and their values. The indexes
// and the engine's statistics are how the builder helps the engine answer
// the program's queries quickly, and change as those queries do.
QStringList readable(const QStringList& dumped)
{
    QStringList lines;
    for (const QString& line : dumped)
        if (!line.startsWith(QStringLiteral("schema\tindex\t")) && !line.startsWith(QStringLiteral("schema\ttable\tsqlite_"))
            && !line.startsWith(QStringLiteral("sqlite_")))
            lines << line;
    return lines;
}

QStringList committedDump()
{
    QFile file(QDir(kCompat).filePath(QStringLiteral("built-before.dump")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The values of one table in the committed dump: row -> column -> value.
using TableValues = QMap<int, QHash<QString, QString>>;

TableValues tableValues(const QStringList& dumped, const QString& table)
{
    TableValues values;
    for (const QString& line : dumped) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 4 && fields[0] == table)
            values[fields[1].toInt()].insert(fields[2], unescaped(fields[3]));
    }
    return values;
}

} // namespace

class TestBuilderCompat : public QObject {
    Q_OBJECT

private:
    DirectoryContent mContent;

private slots:
    void initTestCase() { mContent = DirectorySource::Read(QDir(kCompat).filePath(QStringLiteral("source"))); }

    void buildsAsBefore()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("compat.vdb"));
        DirectoryBuilder::Build(mContent, path);
        const QStringList before = readable(committedDump());
        QVERIFY(!before.isEmpty());
        const QStringList now = readable(dump(path));
        for (qsizetype i = 0; i < std::min(before.size(), now.size()); ++i)
            QCOMPARE(now[i], before[i]);
        QCOMPARE(now.size(), before.size());
    }

    void valuesStoredBeforeDecipherAlike()
    {
        const QStringList before = committedDump();
        QHash<QString, QString> application;
        for (const auto& row : tableValues(before, QStringLiteral("Application")))
            application.insert(row.value(QStringLiteral("Key")), row.value(QStringLiteral("Value")));
        QCOMPARE(application.value(QStringLiteral("DefaultSort1")), mContent.defaultSort1);
        QCOMPARE(application.value(QStringLiteral("DefaultSort2")), mContent.defaultSort2);

        Blowfish fish;
        fish.Key(MemoryBlock::FromString(convKey(application.value(QStringLiteral("DefaultSort1")),
                                                 application.value(QStringLiteral("DefaultSort2")))));
        auto decipher = [&fish](const QString& stored) {
            QString plain;
            fish.DecryptString(stored, plain);
            return plain;
        };
        QCOMPARE(decipher(tableValues(before, QStringLiteral("Blank")).first().value(QStringLiteral("No|Records|Found"))),
                 mContent.noRecordsFound);

        int enciphered = 0;
        for (const BuildTable& table : mContent.tables) {
            if (!table.enciphered)
                continue;
            const TableValues stored = tableValues(before, table.name);
            QCOMPARE(stored.size(), qsizetype(table.keys.size()));
            // DATA was written in the default order; every other table in the
            // order of its source. Either way _IKEY tells the entry.
            QHash<qint32, qsizetype> dataRow;
            for (size_t r = 0; r < table.keys.size(); ++r)
                dataRow.insert(table.keys[r], qsizetype(r));
            qsizetype sourceRow = 0;
            for (const auto& row : stored) {
                const qint32 key = row.value(QStringLiteral("_IKEY")).toInt();
                const qsizetype r = table.name == QStringLiteral("DATA") ? dataRow.value(key, -1) : sourceRow++;
                QVERIFY(r >= 0);
                QCOMPARE(key, table.keys[size_t(r)]);
                for (const BuildColumn& column : table.columns) {
                    const QString where = QStringLiteral("%1.%2 of %3").arg(table.name, column.caption).arg(key);
                    QVERIFY2(row.contains(BarSpelled(column.caption)), qPrintable(where));
                    QCOMPARE(decipher(row.value(BarSpelled(column.caption))),
                             StoredValue(column.values[r], true).toString());
                    ++enciphered;
                }
            }
        }
        QVERIFY(enciphered > 0);
    }

    void captionsBeyondU_FFFFKeyTheCipherByCodePoint()
    {
        DirectoryContent content;
        content.appTitle = QStringLiteral("Emoji");
        content.noRecordsFound = QStringLiteral("Nothing found.");
        content.defaultSort1 = QStringLiteral("Name \U0001F600");
        content.defaultSort2 = QStringLiteral("Vorname");
        BuildTable data{QStringLiteral("DATA"), true, {1}, {}};
        data.columns.push_back({content.defaultSort1, true, {QStringLiteral("M\u00fcller")}});
        data.columns.push_back({content.defaultSort2, true, {QStringLiteral("Anna")}});
        content.tables.push_back(data);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("emoji.vdb"));
        DirectoryBuilder::Build(content, path);

        // The key of six characters and seven, worked out by hand.
        static const quint8 key[16] = {157, 115, 118, 36, 89, 42, 202, 37, 202, 157, 56, 212, 94, 26, 206, 202};
        Blowfish fish;
        fish.Key(MemoryBlock::FromString(QString::fromLatin1(reinterpret_cast<const char*>(key), 16)));
        QStringList plain;
        for (const QString& line : dump(path)) {
            const QStringList fields = line.split(u'\t');
            if (fields[0] == QStringLiteral("DATA") && !fields[2].startsWith(QStringLiteral("_I"))) {
                QString value;
                fish.DecryptString(unescaped(fields[3]), value);
                plain << fields[2] + QStringLiteral(": ") + value;
            }
        }
        QCOMPARE(plain, (QStringList{QStringLiteral("Name|\U0001F600: M\u00fcller"), QStringLiteral("Vorname: Anna")}));
    }
};

QTEST_GUILESS_MAIN(TestBuilderCompat)
#include "tst_builder_compat.moc"
