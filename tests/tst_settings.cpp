// Finding and reading the settings file, and writing it back.
#include "support/AppTestAccess.h"
#include "support/AppTestMain.h"
#include "support/FileKinds.h"

#include "platform/RuntimeException.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kComplete = "DatabaseFolder=Data\rDatabaseFile=members.vdb\rMediaFolder=Media\r";

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;
    // App::Get() hands every test the same application object, so each test's loads and saves act
    // on that one instance.
    App& app = App::Get();
    AppTestAccess::State state = AppTestAccess::Of(app);

    // A folder `depth` levels below the temporary folder, made on disk.
    QString nested(int depth)
    {
        // Each level is appended under the previous one. For example, depth 2 gives
        // <tmp>/level0/level1. mkpath makes all of them in one call.
        QString path = mDir.path();
        for (int i = 0; i < depth; ++i)
            path += QStringLiteral("/level%1").arg(i);
        QDir().mkpath(path);
        return path;
    }

    void startIn(const QString& folder)
    {
        // startIn makes the given folder the start of the search. Clearing mSettings keeps keys
        // from an earlier load out of later checks, which rely on the map's exact contents.
        state.mResourceFolder = FolderItem(folder);
        state.mSettings.clear();
    }

private slots:
    void init()
    {
        // Removing and remaking the folder before each test clears out any vt.ini, pipe or level
        // folders the previous test left behind.
        QDir(mDir.path()).removeRecursively();
        QDir().mkpath(mDir.path());
    }

    void searchClimbsTenFolders_data()
    {
        // "above" is how many folders above the start the settings file sits. 0 is the start
        // folder itself, and 10 is the farthest that still loads.
        QTest::addColumn<int>("above");
        QTest::newRow("in the resources folder") << 0;
        QTest::newRow("beside the bundle") << 3;
        QTest::newRow("ten folders up") << 10;
    }
    void searchClimbsTenFolders()
    {
        QFETCH(int, above);
        // Starting twelve levels deep lets the search climb ten folders without leaving the
        // temporary folder.
        const QString start = nested(12);
        QString home = start;
        // Each pass drops the last folder. For example, with above = 3, starting from .../level11
        // gives .../level8.
        for (int i = 0; i < above; ++i)
            home = QFileInfo(home).path();
        writeFile(home + QStringLiteral("/vt.ini"), kComplete);
        // Data is made on disk but Media is not, so the checks below cover a present folder and a
        // missing one.
        QDir().mkpath(home + QStringLiteral("/Data"));

        startIn(start);
        AppTestAccess::LoadSettings(app);
        // After a successful search, the resource folder becomes the folder where vt.ini was
        // found, not the folder the search began in.
        QCOMPARE(state.mResourceFolder, FolderItem(home));
        QCOMPARE(state.mIniPath, FolderItem(home + QStringLiteral("/vt.ini")));
        QCOMPARE(state.mDatabaseFolder, FolderItem(home + QStringLiteral("/Data")));
        QCOMPARE(state.mDatabaseFile, QStringLiteral("members.vdb"));
        // A media folder that is not there is still a folder item of that name.
        QCOMPARE(state.mMediaFolder, FolderItem(home + QStringLiteral("/Media")));
    }

    void elevenFoldersUpIsTooFar()
    {
        const QString start = nested(12);
        // Starting from .../level11, two path() steps give .../level9. The nine ".." steps then
        // reach .../level0, which is eleven folders above the start and still inside the temporary
        // folder.
        writeFile(QFileInfo(QFileInfo(start).path()).path() + QStringLiteral("/../../../../../../../../../vt.ini"),
                  kComplete);
        startIn(start);
        // No settings file within the ten folders searched ends in an IOException.
        QVERIFY_THROWS_EXCEPTION(IOException, AppTestAccess::LoadSettings(app));
    }

    // Only a regular file counts as the settings file: a pipe or a folder of
    // that name is passed over, and reading a pipe would wait for ever.
    void settingsThatAreNoFileArePassedOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
    }
    void settingsThatAreNoFileArePassedOver()
    {
        QFETCH(QString, kind);
        const QString start = nested(3);
        const QString home = QFileInfo(start).path();
        // The impostor takes the name vt.ini in the start folder itself, so it is the first
        // candidate the search meets. The real file sits one folder up.
        const QString impostor = start + QStringLiteral("/vt.ini");
        QVERIFY(makeItem(impostor, kind));
        writeFile(home + QStringLiteral("/vt.ini"), kComplete);

        startIn(start);
        AppTestAccess::LoadSettings(app);
        // The search passes over the impostor and settles one folder up, where the regular file
        // is.
        QCOMPARE(state.mResourceFolder, FolderItem(home));
        QCOMPARE(state.mIniPath, FolderItem(home + QStringLiteral("/vt.ini")));
        QCOMPARE(state.mDatabaseFile, QStringLiteral("members.vdb"));
    }

    void pipeWhereTheSearchEndsCannotBeRead()
    {
        const QString start = nested(12);
        QString tenUp = start;
        for (int i = 0; i < 10; ++i)
            tenUp = QFileInfo(tenUp).path();
        // The pipe sits in the last folder searched and no regular file exists anywhere. The load
        // must throw rather than block on reading the pipe.
        QVERIFY(makeItem(tenUp + QStringLiteral("/vt.ini"), QStringLiteral("pipe")));
        startIn(start);
        QVERIFY_THROWS_EXCEPTION(IOException, AppTestAccess::LoadSettings(app));
    }

    void noResourceFolder()
    {
        state.mResourceFolder = FolderItem();
        // An empty folder item as the start folder ends in a NilObjectException before any search.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, AppTestAccess::LoadSettings(app));
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("databaseFile");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("emptyKeyValue");
        QTest::newRow("CR") << kComplete << "members.vdb" << "Media" << "<none>";
        // The same three keys are used with LF line ends and, in the next row, CR LF line ends.
        // The results must not change.
        QTest::newRow("LF") << QByteArray(kComplete).replace('\r', '\n') << "members.vdb" << "Media" << "<none>";
        QTest::newRow("CR LF") << QByteArray(kComplete).replace("\r", "\r\n") << "members.vdb" << "Media" << "<none>";
        // Only the first "=" splits a line, so the value keeps "Pages=2".
        QTest::newRow("equals in a value") << kComplete + "MediaFolder=Pages=2\r" << "members.vdb" << "Pages=2" << "<none>";
        QTest::newRow("last one wins") << kComplete + "DatabaseFile=other.vdb\r" << "other.vdb" << "Media" << "<none>";
        // An empty line is stored under the empty key with an empty value, as
        // emptyFileLacksEveryKey shows. The later "=x" then leaves "x" there.
        QTest::newRow("lines without a key") << "no equals here\r\r=x\r" + kComplete << "members.vdb" << "Media" << "x";
        // A final line with no line end is still read, and it leaves the three keys untouched.
        QTest::newRow("no line end at the end") << kComplete + "Extra=1" << "members.vdb" << "Media" << "<none>";
        QTest::newRow("Mac Roman") << kComplete + "DatabaseFile=Annu\x8Enn\x8E.vdb" << QStringLiteral("Annu\u00e9nn\u00e9.vdb")
                                   << "Media" << "<none>";
    }
    void lines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, databaseFile);
        QFETCH(QString, media);
        QFETCH(QString, emptyKeyValue);
        writeFile(mDir.filePath(QStringLiteral("vt.ini")), file);
        startIn(mDir.path());
        AppTestAccess::LoadSettings(app);
        QCOMPARE(state.mDatabaseFile, databaseFile);
        // The media folder is named relative to the folder that holds vt.ini.
        QCOMPARE(state.mMediaFolder, FolderItem(mDir.filePath(media)));
        QCOMPARE(state.mSettings.value(QString(), QStringLiteral("<none>")), emptyKeyValue);
    }

    void keysAreTakenExactly()
    {
        // Blanks around "=" belong to the key and the value, so this file
        // has no DatabaseFile.
        writeFile(mDir.filePath(QStringLiteral("vt.ini")),
                  "DatabaseFolder=Data\rDatabaseFile = members.vdb\rMediaFolder=Media\r");
        startIn(mDir.path());
        QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, AppTestAccess::LoadSettings(app));
        // The key and value keep their blanks. The key lookup needs the exact trailing blank, and
        // the value the exact leading one.
        QCOMPARE(state.mSettings.value(QStringLiteral("DatabaseFile ")), QStringLiteral(" members.vdb"));
        // The keys before the missing one have been set.
        QCOMPARE(state.mDatabaseFolder, FolderItem(mDir.filePath(QStringLiteral("Data"))));
    }

    void emptyFileLacksEveryKey()
    {
        writeFile(mDir.filePath(QStringLiteral("vt.ini")), QByteArray());
        startIn(mDir.path());
        QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, AppTestAccess::LoadSettings(app));
        // Even an empty file leaves one entry: the empty key with an empty value.
        QCOMPARE(state.mSettings.size(), 1);
        QCOMPARE(state.mSettings.value(QString(), QStringLiteral("<none>")), QString());
    }

    void foldersThatCannotBeNamedFallBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        // Names that are empty, climb up, hold a path or are absolute fall back to the folder
        // holding vt.ini itself.
        QTest::newRow("path") << "../../etc";
        QTest::newRow("absolute") << "/etc";
    }
    void foldersThatCannotBeNamedFallBack()
    {
        QFETCH(QString, name);
        writeFile(mDir.filePath(QStringLiteral("vt.ini")),
                  ("DatabaseFolder=" + name + "\rDatabaseFile=x.vdb\rMediaFolder=" + name + "\r").toLatin1());
        startIn(mDir.path());
        AppTestAccess::LoadSettings(app);
        QCOMPARE(state.mDatabaseFolder, FolderItem(mDir.path()));
        QCOMPARE(state.mMediaFolder, FolderItem(mDir.path()));
    }

    void savedSettingsReadBack()
    {
        writeFile(mDir.filePath(QStringLiteral("vt.ini")), kComplete);
        startIn(mDir.path());
        AppTestAccess::LoadSettings(app);
        // Each string becomes one CR-ended line, in the same encoding the reader decodes. The
        // expected bytes and the read-back below both show this.
        app.SaveOutSettingsFile({QStringLiteral("DatabaseFolder=Data"), QStringLiteral("DatabaseFile=Caf\u00e9.vdb"),
                                 QStringLiteral("MediaFolder=Media")});
        QFile f(mDir.filePath(QStringLiteral("vt.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("DatabaseFolder=Data\rDatabaseFile=Caf\x8E.vdb\rMediaFolder=Media\r"));
        f.close();

        // Calling startIn again clears the state, so the value checked next comes from the file on
        // disk.
        startIn(mDir.path());
        AppTestAccess::LoadSettings(app);
        QCOMPARE(state.mDatabaseFile, QStringLiteral("Caf\u00e9.vdb"));

        // An empty list leaves the file present but zero bytes long.
        app.SaveOutSettingsFile({});
        QCOMPARE(QFileInfo(mDir.filePath(QStringLiteral("vt.ini"))).size(), 0);
    }
};

VT_APP_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
