// What the program reads files through: which items are files that can be
// read to their end, and the text reader refusing the others.
#include "support/FileKinds.h"

#include "platform/FolderItem.h"
#include "platform/PrivateFolder.h"
#include "platform/RuntimeException.h"
#include "platform/TextStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;

    // Makes `name` in the temporary folder the kind of item asked for.
    FolderItem make(const QString& kind, const QString& name)
    {
        if (kind == QLatin1String("device"))
            return FolderItem(QStringLiteral("/dev/null"));
        const QString path = mDir.filePath(name);
        if (kind == QLatin1String("dangling link"))
            QFile::link(mDir.filePath(QStringLiteral("nowhere")), path);
        else if (kind != QLatin1String("missing"))
            makeItem(path, kind, "line one\nline two");
        return FolderItem(path);
    }

private slots:
    void regularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("regular");
        QTest::newRow("file") << "file" << true << true;
        QTest::newRow("link to a file") << "link" << true << true;
        QTest::newRow("folder") << "folder" << true << false;
        QTest::newRow("pipe") << "pipe" << true << false;
        QTest::newRow("device") << "device" << true << false;
        QTest::newRow("missing") << "missing" << false << false;
        QTest::newRow("dangling link") << "dangling link" << false << false;
    }
    void regularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, exists);
        QFETCH(bool, regular);
        const FolderItem item = make(kind, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QCOMPARE(item.Exists(), exists);
        QCOMPARE(item.IsRegularFile(), regular);
        QVERIFY(!FolderItem().IsRegularFile());
    }

    void textIsReadOnlyFromRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // empty: the file is read
        QTest::newRow("file") << "file" << "";
        QTest::newRow("link to a file") << "link" << "";
        QTest::newRow("pipe") << "pipe" << "not a regular file";
        QTest::newRow("folder") << "folder" << "not a regular file";
        QTest::newRow("device") << "device" << "not a regular file";
        QTest::newRow("missing") << "missing" << "No such file or directory";
    }
    void textIsReadOnlyFromRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        const FolderItem item = make(kind, QStringLiteral("read-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        const QString expected = QStringLiteral("Cannot open ") + item.NativePath() + QStringLiteral(": ") + error;
        QString opened, read;
        try {
            platform::TextInputStream stream = platform::TextInputStream::Open(item);
            opened = stream.ReadLine();
        } catch (const IOException& e) {
            opened = e.Message();
        }
        try {
            read = platform::ReadTextFile(item, platform::Encoding::UTF8);
        } catch (const IOException& e) {
            read = e.Message();
        }
        QCOMPARE(opened, error.isEmpty() ? QStringLiteral("line one") : expected);
        QCOMPARE(read, error.isEmpty() ? QStringLiteral("line one\nline two") : expected);
    }

    // The folder the page file is written into: the user's own, shut to
    // everyone else, or refused with the reason. One of ours found open to
    // others is shut and emptied: anyone could have left a link in it.
    void privateFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");      // empty: the folder is used
        QTest::addColumn<QStringList>("entries");  // what it holds then
        QTest::newRow("missing") << "missing" << "" << QStringList();
        QTest::newRow("our own folder") << "folder" << "" << QStringList{"sub", "vt.dat"};
        QTest::newRow("our folder others may read") << "readable folder" << "" << QStringList{"sub", "vt.dat"};
        QTest::newRow("our folder open to others") << "open folder" << "" << QStringList();
        QTest::newRow("a link to a folder") << "link to a folder" << "it is a link" << QStringList();
        QTest::newRow("a file") << "file" << "it is not a folder" << QStringList();
        if (::getuid() == 0)
            QTest::newRow("another user's folder") << "other's folder" << "it belongs to another user" << QStringList();
    }
    void privateFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        const QString name = platform::PrivateFolderName(QStringLiteral("Vantorra"));
        const QString path = parent.filePath(name);
        if (kind.endsWith(QLatin1String("folder")) && !kind.startsWith(QLatin1String("link"))) {
            QVERIFY(::mkdir(path.toLocal8Bit().constData(), 0700) == 0);
            // A link planted where the page goes, and a folder with a file.
            QVERIFY(makeItem(elsewhere.filePath(QStringLiteral("target")), QStringLiteral("file"), "keep"));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("target")), path + QStringLiteral("/vt.dat")));
            QVERIFY(QDir().mkdir(path + QStringLiteral("/sub")));
            QVERIFY(makeItem(path + QStringLiteral("/sub/file"), QStringLiteral("file"), "x"));
        }
        if (kind == QLatin1String("readable folder"))
            QVERIFY(::chmod(path.toLocal8Bit().constData(), 0755) == 0);
        if (kind == QLatin1String("open folder"))
            QVERIFY(::chmod(path.toLocal8Bit().constData(), 0777) == 0);
        if (kind == QLatin1String("other's folder"))
            QVERIFY(::chown(path.toLocal8Bit().constData(), 65534, 65534) == 0);
        if (kind == QLatin1String("link to a folder"))
            QVERIFY(QFile::link(mDir.path(), path));
        if (kind == QLatin1String("file"))
            QVERIFY(makeItem(path, QStringLiteral("file"), "x"));

        QString refused;
        try {
            const FolderItem folder = platform::PrivateFolder(FolderItem(parent.path()), name);
            QCOMPARE(folder.NativePath(), path);
            struct stat info {};
            QCOMPARE(::lstat(path.toLocal8Bit().constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), 0700);
            QTEST(QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
                  "entries");
        } catch (const IOException& e) {
            refused = e.Message();
        }
        QCOMPARE(refused, refusal.isEmpty() ? QString() : path + QStringLiteral(": ") + refusal);
        // Nothing outside was touched.
        if (kind != QLatin1String("missing") && kind != QLatin1String("file") && kind != QLatin1String("link to a folder"))
            QCOMPARE(readBytes(elsewhere.filePath(QStringLiteral("target"))), QByteArray("keep"));
    }

    // A file is written whole beside its name and then put in its place: a
    // link found there is replaced, never written through, and a failure
    // leaves nothing behind.
    void writingReplacesALinkNotItsTarget()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        const QString page = folder.filePath(QStringLiteral("vt.dat"));
        QVERIFY(makeItem(target, QStringLiteral("file"), "keep"));
        QVERIFY(QFile::link(target, page));
        platform::WriteTextFile(FolderItem(page), QStringLiteral("caf\u00e9"), platform::Encoding::UTF8);
        QCOMPARE(readBytes(target), QByteArray("keep"));
        QVERIFY(!QFileInfo(page).isSymLink());
        QCOMPARE(readBytes(page), QByteArray("caf\xc3\xa9"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{"vt.dat"});

        // A folder in the file's place: refused, and no half-written file stays.
        const QString blocked = folder.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkdir(blocked));
        QVERIFY_THROWS_EXCEPTION(IOException, platform::WriteTextFile(FolderItem(blocked), QStringLiteral("x"),
                                                                     platform::Encoding::UTF8));
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 (QStringList{"blocked", "vt.dat"}));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
