// What the program reads files through: which items are files that can be
// read to their end, and the text reader refusing the others.
#include "support/FileKinds.h"

#include "platform/Dialogs.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderItem.h"
#include "platform/JudgedFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/RuntimeException.h"
#include "platform/StopSignals.h"
#include "platform/TextStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>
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

    // A file is judged as it was opened: only a regular file opens, at once,
    // whatever stands under the name (a pipe put there would otherwise keep
    // the open waiting for a writer), and the path it is read from is the
    // one the system resolved when it was opened.
    void openingJudgesWhatIsThere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("file") << "file" << true;
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("dangling link") << "dangling link" << false;
    }
    void openingJudgesWhatIsThere()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        const FolderItem item = make(kind, QStringLiteral("open-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QFile file;
        QCOMPARE(platform::OpenRegularFile(item.NativePath(), file), opens);
        QCOMPARE(file.isOpen(), opens);
        QCOMPARE(platform::OpenedPath(file), opens ? item.Resolved().NativePath() : QString());
        if (opens) {
            QCOMPARE(file.readAll(), QByteArray("line one\nline two"));
            // The file goes from under its name: the open file has no path.
            QVERIFY(QFile::remove(item.Resolved().NativePath()));
            QCOMPARE(platform::OpenedPath(file), QString());
        }
    }

    // The folder for the page file: made fresh in the parent for each
    // object, shut to everyone else; its files are written whole and read
    // through the folder as made; when it goes, it takes its files and
    // itself, and nothing else.
    void privateFolder()
    {
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        const auto entries = [](const QString& path) {
            return QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
        };
        const auto mode = [](const QString& path) {
            struct stat info {};
            return ::lstat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
        };
        platform::PrivateFolder first(QStringLiteral("Vantorra-"));
        platform::PrivateFolder second(QStringLiteral("Vantorra-"));
        first.Make(FolderItem(parent.path()));
        second.Make(FolderItem(parent.path()));
        const QStringList made = entries(parent.path());
        QCOMPARE(made.size(), 2);
        for (const QString& name : made) {
            QVERIFY2(name.startsWith(QLatin1String("Vantorra-")), qPrintable(name));
            QCOMPARE(mode(parent.filePath(name)), 0700);
        }

        // Written whole, replaced whole, and read through what Write gives.
        QVERIFY(first.Write(QStringLiteral("vt.dat"), "an older, longer page").Exists());
        const FolderItem page = first.Write(QStringLiteral("vt.dat"), "caf\xc3\xa9");
        QCOMPARE(readBytes(page.NativePath()), QByteArray("caf\xc3\xa9"));
        QString own;
        for (const QString& name : made)
            if (entries(parent.filePath(name)) == QStringList{QStringLiteral("vt.dat")})
                own = parent.filePath(name);
        QVERIFY(!own.isEmpty());
        QCOMPARE(readBytes(own + QStringLiteral("/vt.dat")), QByteArray("caf\xc3\xa9"));
        QCOMPARE(mode(own + QStringLiteral("/vt.dat")), 0600);
        // A link the user left in its place is replaced, never written through.
        QVERIFY(makeItem(elsewhere.filePath(QStringLiteral("target")), QStringLiteral("file"), "keep"));
        QVERIFY(QFile::remove(own + QStringLiteral("/vt.dat")));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("target")), own + QStringLiteral("/vt.dat")));
        first.Write(QStringLiteral("vt.dat"), "again");
        QCOMPARE(readBytes(own + QStringLiteral("/vt.dat")), QByteArray("again"));
        QCOMPARE(readBytes(elsewhere.filePath(QStringLiteral("target"))), QByteArray("keep"));

        // Going, each takes what it wrote and itself; a file it did not
        // write stays, and so does the folder that holds it.
        QVERIFY(makeItem(own + QStringLiteral("/notes.txt"), QStringLiteral("file"), "mine"));
        second.Write(QStringLiteral("vt.dat"), "x");
        second.Remove();
        first.Remove();
        QCOMPARE(entries(parent.path()), QStringList{QFileInfo(own).fileName()});
        QCOMPARE(entries(own), QStringList{QStringLiteral("notes.txt")});
        QCOMPARE(readBytes(own + QStringLiteral("/notes.txt")), QByteArray("mine"));
    }

    // The folder goes by its name only while the name leads to the folder
    // made: an empty folder swapped in under it is someone else's and stays,
    // while the page goes from the folder made, wherever it now is.
    void removingLeavesAFolderSwappedInUnderItsName()
    {
        QTemporaryDir parent;
        QDir top(parent.path());
        platform::PrivateFolder folder(QStringLiteral("Vantorra-"));
        folder.Make(FolderItem(parent.path()));
        folder.Write(QStringLiteral("vt.dat"), "page");
        const QStringList made = top.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
        QCOMPARE(made.size(), 1);
        const QString name = made.first();
        QVERIFY(top.rename(name, QStringLiteral("moved")));
        QVERIFY(top.mkdir(name));

        folder.Remove();
        QStringList left = top.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{name, QStringLiteral("moved")}));
        QCOMPARE(QDir(top.filePath(QStringLiteral("moved"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // Removed at once, as a signal handler removes them when the program
    // must end there and then: the files written, the name a page is being
    // written under, and each folder, while its name still leads to it.
    void removeAllAtOnce()
    {
        QTemporaryDir parent;
        QDir top(parent.path());
        platform::PrivateFolder first(QStringLiteral("Vantorra-"));
        platform::PrivateFolder second(QStringLiteral("Vantorra-"));
        first.Make(FolderItem(parent.path()));
        first.Write(QStringLiteral("vt.dat"), "page");
        const QString firstName = top.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).first();
        second.Make(FolderItem(parent.path()));
        second.Write(QStringLiteral("vt.dat"), "page");
        QVERIFY(makeItem(top.filePath(firstName) + QStringLiteral("/.vt.dat.new"), QStringLiteral("file"), "half"));
        QCOMPARE(top.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 2);

        platform::PrivateFolder::RemoveAllAtOnce();
        QCOMPARE(top.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A stop signal reaches the event loop as stopAsked; one the program was
    // started with ignored (nohup, a job in the background) stays ignored;
    // when the object goes, each signal has its action from before again.
    void stopSignals()
    {
        const auto handlerOf = [](int signal) {
            struct sigaction now {};
            ::sigaction(signal, nullptr, &now);
            return now.sa_handler;
        };
        const auto termBefore = handlerOf(SIGTERM); // the test runner's own
        const auto ignoredBefore = std::signal(SIGHUP, SIG_IGN);
        const auto restore = qScopeGuard([ignoredBefore] { std::signal(SIGHUP, ignoredBefore); });
        {
            platform::StopSignals stops;
            QSignalSpy asked(&stops, &platform::StopSignals::stopAsked);
            QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
            QCOMPARE(::raise(SIGHUP), 0);
            QCOMPARE(::raise(SIGTERM), 0);
            QVERIFY(asked.wait(5000));
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().first().toInt(), int(SIGTERM));
            QVERIFY(handlerOf(SIGTERM) != termBefore);
        }
        QVERIFY(handlerOf(SIGTERM) == termBefore);
        QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
    }

    // A parent that cannot hold the folder is named in the refusal, also
    // when it comes from a TMPDIR that names no existing folder.
    void privateFolderInAMissingParent()
    {
        const QString missing = mDir.filePath(QStringLiteral("missing"));
        const std::optional<QByteArray> kept
            = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        const auto restore = qScopeGuard([kept] { kept ? qputenv("TMPDIR", *kept) : qunsetenv("TMPDIR"); });
        qputenv("TMPDIR", missing.toLocal8Bit());
        const FolderItem temporary = platform::Dialogs::instance().TemporaryFolder();
        QCOMPARE(temporary.NativePath(), missing);
        platform::PrivateFolder folder(QStringLiteral("Vantorra-"));
        QString refused;
        try {
            folder.Make(temporary);
        } catch (const IOException& e) {
            refused = e.Message();
        }
        QCOMPARE(refused, QStringLiteral("No folder can be made in ") + missing + QStringLiteral(": No such file or directory."));
        QVERIFY(!folder.IsMade());
        QVERIFY(!QFileInfo::exists(missing));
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
    // Which files lie inside a folder, links followed: by the folder judged
    // anew by its name, and by the folders kept as judged once. A folder
    // whose name only begins with the folder's own is another folder, and a
    // folder is not inside itself.
    void insideAFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inside");
        QTest::newRow("file inside") << "held" << "held/file" << true;
        QTest::newRow("sibling sharing the name's beginning") << "held" << "held-extra/file" << false;
        QTest::newRow("the folder itself") << "held" << "held" << false;
        QTest::newRow("top of the volume as the folder") << "/" << "held/file" << true;
        QTest::newRow("top of the volume itself") << "/" << "/" << false;
        QTest::newRow("dangling link") << "held" << "held/dangling" << false;
        QTest::newRow("link from inside to outside") << "held" << "held/out" << false;
        QTest::newRow("link from inside to inside") << "held" << "held/inner" << true;
    }
    void insideAFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, item);
        QFETCH(bool, inside);
        const QString held = mDir.filePath(QStringLiteral("held"));
        if (!QFileInfo::exists(held)) {
            for (const char* made : {"held", "held-extra", "out"})
                QVERIFY(QDir().mkpath(mDir.filePath(QLatin1String(made))));
            QVERIFY(makeItem(held + QStringLiteral("/file"), QStringLiteral("file"), "inside"));
            QVERIFY(makeItem(mDir.filePath(QStringLiteral("held-extra/file")), QStringLiteral("file"), "beside"));
            QVERIFY(makeItem(mDir.filePath(QStringLiteral("out/file")), QStringLiteral("file"), "outside"));
            QVERIFY(QFile::link(held + QStringLiteral("/nowhere"), held + QStringLiteral("/dangling")));
            QVERIFY(QFile::link(mDir.filePath(QStringLiteral("out/file")), held + QStringLiteral("/out")));
            QVERIFY(QFile::link(held + QStringLiteral("/file"), held + QStringLiteral("/inner")));
        }
        const auto at = [this](const QString& name) { return name.startsWith(u'/') ? name : mDir.filePath(name); };
        QCOMPARE(FolderItem(at(folder)).Holds(FolderItem(at(item))), inside);
        QCOMPARE(JudgedFolders({FolderItem(at(folder))}).Holds(at(item)), inside);
    }

    // A folder swapped for a link after it was judged takes in nothing new:
    // the kept folder is the one found then, though the folder judged anew
    // by its name would now hold what the link leads to.
    void aFolderSwappedForALinkWidensNothing()
    {
        QTemporaryDir place;
        const QString media = place.filePath(QStringLiteral("Media"));
        const QString elsewhere = place.filePath(QStringLiteral("Elsewhere"));
        QVERIFY(QDir().mkpath(media) && QDir().mkpath(elsewhere));
        QVERIFY(makeItem(media + QStringLiteral("/home.htm"), QStringLiteral("file"), "home"));
        QVERIFY(makeItem(elsewhere + QStringLiteral("/home.htm"), QStringLiteral("file"), "elsewhere"));
        const JudgedFolders kept({FolderItem(media)});
        QVERIFY(kept.Holds(media + QStringLiteral("/home.htm")));

        QVERIFY(QDir(place.path()).rename(QStringLiteral("Media"), QStringLiteral("Media.moved")));
        QVERIFY(QFile::link(elsewhere, media));
        QVERIFY(FolderItem(media).Holds(FolderItem(media + QStringLiteral("/home.htm"))));
        QVERIFY(!kept.Holds(media + QStringLiteral("/home.htm")));
    }

    // Whoever can write beside the directory swaps a file's name, again and
    // again, between the directory's own file and a link to a file outside
    // it. Whatever the moment of each swap, a file opened as the
    // directory's own is never the outside one: the name is judged, then
    // the file the system opened under it.
    void aNameSwappedWhileOpeningOpensNothingOutside()
    {
        QTemporaryDir place;
        const QString disc = place.filePath(QStringLiteral("Disc"));
        QVERIFY(QDir().mkpath(disc));
        QVERIFY(makeItem(disc + QStringLiteral("/own.htm"), QStringLiteral("file"), "inside"));
        QVERIFY(makeItem(place.filePath(QStringLiteral("secret.txt")), QStringLiteral("file"), "outside"));
        const QByteArray own = QFile::encodeName(disc + QStringLiteral("/own.htm"));
        const QByteArray outside = QFile::encodeName(place.filePath(QStringLiteral("secret.txt")));
        const QByteArray swapped = QFile::encodeName(disc + QStringLiteral("/page.htm"));
        const QByteArray next = QFile::encodeName(disc + QStringLiteral("/page.next"));
        QCOMPARE(::link(own.constData(), swapped.constData()), 0);

        // Each swap puts the other item under the name at once (a rename),
        // so that the name always leads somewhere.
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            for (bool toLink = true; !stop.load(std::memory_order_relaxed); toLink = !toLink) {
                ::unlink(next.constData());
                const int made = toLink ? ::symlink(outside.constData(), next.constData())
                                        : ::link(own.constData(), next.constData());
                if (made == 0)
                    ::rename(next.constData(), swapped.constData());
            }
        });
        const auto joined = qScopeGuard([&] {
            stop = true;
            swapper.join();
        });

        const JudgedFolders judged({FolderItem(disc)});
        const QString page = QFile::decodeName(swapped);
        int insideOpened = 0;
        int outsideByName = 0; // the swaps do lead out: the name alone opens the outside file
        for (int round = 0; round < 400000 && (round < 20000 || insideOpened == 0 || outsideByName == 0); ++round) {
            QFile file;
            if (judged.OpenInside(page, file)) {
                const QByteArray read = file.readAll();
                QVERIFY2(read == "inside", "a file outside the directory was opened as its own");
                ++insideOpened;
            }
            QFile byName;
            if (platform::OpenRegularFile(page, byName) && byName.readAll() == "outside")
                ++outsideByName;
        }
        QVERIFY(insideOpened > 0);
        QVERIFY(outsideByName > 0);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
