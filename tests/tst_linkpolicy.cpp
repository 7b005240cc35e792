// The links of the shown pages: the external page an "ext:" link names, a
// mail link without its attachments, and which files and addresses may go to
// the system.
#include "support/FileKinds.h"

#include "ui/links/LinkPolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestLinkPolicy : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;

    QString path(const QString& name) const { return mDir.filePath(name); }
    FolderItem directory() const { return FolderItem(path(QStringLiteral("Directory"))); }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(path(QStringLiteral("Directory/Media")))); }

    // The page a link names, as written on the page. The name is URL text:
    // its escapes stand for the characters of the file's name.
    void externalPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("page");
        QTest::newRow("two slashes") << "ext://maps" << "e_maps.htm";
        QTest::newRow("no slashes") << "ext:maps" << "e_ps.htm";
        QTest::newRow("trailing slash") << "ext://maps/" << "";
        QTest::newRow("capitals") << "ext://CityMap" << "e_CityMap.htm";
        QTest::newRow("encoded blank") << "ext://City%20Map" << "e_City Map.htm";
        QTest::newRow("blank as written") << "ext://City Map" << "e_City Map.htm";
        QTest::newRow("encoded blank, trailing slash") << "ext://City%20Map/" << "";
        QTest::newRow("encoded letter") << "ext://Zo%C3%AB" << "e_Zoë.htm";
        QTest::newRow("slash inside") << "ext://a/b" << "";
        QTest::newRow("encoded slash") << "ext://a%2Fb" << "";
        QTest::newRow("lone percent sign") << "ext://100%" << "e_100%.htm";
    }
    void externalPages()
    {
        QFETCH(QString, url);
        QFETCH(QString, page);
        const FolderItem media(QStringLiteral("/disc/Media"));
        const FolderItem expected = page.isEmpty() ? FolderItem() : FolderItem(QStringLiteral("/disc/Media/External/") + page);
        QCOMPARE(LinkPolicy::ExternalPage(media, LinkPolicy::PolicyPageName(url)), expected);
    }

    void mailLinksLoseTheirAttachments_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("handedOver");
        QTest::newRow("no parameters") << "mailto:office@guild.example" << "mailto:office@guild.example";
        QTest::newRow("others kept as written")
            << "mailto:office@guild.example?subject=Directory%20entry&cc=a@b.example"
            << "mailto:office@guild.example?subject=Directory%20entry&cc=a@b.example";
        QTest::newRow("attach alone") << "mailto:office@guild.example?attach=/etc/passwd" << "mailto:office@guild.example";
        QTest::newRow("among others") << "mailto:office@guild.example?subject=Hi&attach=/etc/passwd&body=Text"
                                      << "mailto:office@guild.example?subject=Hi&body=Text";
        QTest::newRow("attachment, capitals") << "mailto:a@b.example?Attachment=%2Fetc%2Fshadow&ATTACH=x" << "mailto:a@b.example";
        QTest::newRow("escaped name") << "mailto:a@b.example?%61ttach=/etc/passwd&subject=Hi" << "mailto:a@b.example?subject=Hi";
        QTest::newRow("blank in the name") << "mailto:a@b.example?attach%20=/etc/passwd" << "mailto:a@b.example";
        QTest::newRow("without a value") << "mailto:a@b.example?attach&subject=Hi" << "mailto:a@b.example?subject=Hi";
        QTest::newRow("a name that only begins so") << "mailto:a@b.example?attached=yes" << "mailto:a@b.example?attached=yes";
    }
    void mailLinksLoseTheirAttachments()
    {
        QFETCH(QString, link);
        QFETCH(QString, handedOver);
        QCOMPARE(LinkPolicy::WithoutAttachments(link), handedOver);
    }

    // A document goes to the system: a PDF, a picture, sound or video, plain
    // text, an HTML page, an office document. Nothing else does, and neither
    // does a file whose content says another kind than its name, told by the
    // name the opener is given or by the name a link leads to. The office
    // documents are laid out as their programs write them: zip archives, the
    // OpenDocument one naming its kind in its first entry.
    void documents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("document");
        const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=Start\nExec=touch /tmp/started\n";
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        const QByteArray program = self.read(64 * 1024);
        const auto fixture = [](const char* name) {
            QFile file(QStringLiteral(VT_DOCUMENTS_DIR "/") + QString::fromLatin1(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray odt = fixture("letter.odt");
        const QByteArray docx = fixture("report.docx");
        QVERIFY(!odt.isEmpty() && !docx.isEmpty());
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
        const QByteArray compoundFile = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
        QTest::newRow("text") << "notes.txt" << "file" << QByteArray("Notes.\n") << true;
        QTest::newRow("page") << "e_maps.htm" << "file" << QByteArray("<html><body>Maps</body></html>") << true;
        QTest::newRow("empty page") << "e_empty.htm" << "file" << QByteArray() << true;
        QTest::newRow("picture") << "portrait.png" << "file" << QByteArray("\x89PNG\r\n\x1a\n", 8) << true;
        QTest::newRow("PDF") << "paper.pdf" << "file" << pdf << true;
        QTest::newRow("sound") << "anthem.mp3" << "file" << QByteArray("ID3\x03\0\0\0\0\0\0\xff\xfb\x90\0", 14) << true;
        QTest::newRow("OpenDocument text") << "letter.odt" << "file" << odt << true;
        QTest::newRow("Office Open XML document") << "report.docx" << "file" << docx << true;
        QTest::newRow("older office document") << "minutes.doc" << "file" << compoundFile << true;
        QTest::newRow("older spreadsheet") << "dues.xls" << "file" << compoundFile << true;
        QTest::newRow("RTF") << "memo.rtf" << "file" << QByteArray("{\\rtf1\\ansi Memo}") << true;
        QTest::newRow("PDF named as text") << "paper.txt" << "file" << pdf << false;
        QTest::newRow("presentation holding a text") << "deck.odp" << "file" << odt << false;
        QTest::newRow("compound file named as a PDF") << "paper.pdf" << "file" << compoundFile << false;
        QTest::newRow("zip archive") << "files.zip" << "file" << docx << false;
        QTest::newRow("Java Web Start") << "start.jnlp" << "file"
                                        << QByteArray("<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"https://example.org/\">"
                                                      "<application-desc main-class=\"Main\"/></jnlp>\n")
                                        << false;
        QTest::newRow("Internet shortcut") << "site.url" << "file" << QByteArray("[InternetShortcut]\r\nURL=file:///usr/bin/xterm\r\n")
                                           << false;
        QTest::newRow("Windows shortcut") << "start.lnk" << "file"
                                          << QByteArray("L\0\0\0\x01\x14\x02\0\0\0\0\0\xc0\0\0\0\0\0\0F", 20) + QByteArray(60, '\0')
                                          << false;
        QTest::newRow("flatpak reference") << "app.flatpakref" << "file"
                                           << QByteArray("[Flatpak Ref]\nName=org.example.App\nUrl=https://example.org/repo\n") << false;
        QTest::newRow("Debian package") << "tool.deb" << "file" << QByteArray("!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n")
                                        << false;
        QTest::newRow("batch file") << "run.bat" << "file" << QByteArray("@echo off\r\nstart calc.exe\r\n") << false;
        QTest::newRow("launcher") << "start.desktop" << "file" << launcher << false;
        QTest::newRow("launcher by its content") << "start.txt" << "file" << launcher << false;
        QTest::newRow("script by its name") << "run.sh" << "file" << QByteArray("echo\n") << false;
        QTest::newRow("script by its content") << "run" << "file" << QByteArray("#!/bin/sh\necho\n") << false;
        QTest::newRow("script named as text") << "run.txt" << "file" << QByteArray("#!/bin/sh\necho\n") << false;
        QTest::newRow("python script") << "tool.py" << "file" << QByteArray("print()\n") << false;
        QTest::newRow("program") << "tool" << "file" << program << false;
        QTest::newRow("program named as a page") << "e_tool.htm" << "file" << program << false;
        QTest::newRow("program named as a PDF") << "paper.pdf" << "file" << program << false;
        QTest::newRow("program of another system") << "setup.exe" << "file" << QByteArray("MZ") << false;
        QTest::newRow("link to a launcher") << "link.txt" << "link to launcher" << launcher << false;
        QTest::newRow("folder") << "folder.htm" << "folder" << QByteArray() << false;
        QTest::newRow("pipe") << "pipe.htm" << "pipe" << QByteArray() << false;
        QTest::newRow("nothing") << "none.htm" << "none" << QByteArray() << false;
    }
    void documents()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, document);
        const QString file = path(QStringLiteral("Directory/Media/") + name);
        QFile::remove(file);
        if (kind == QLatin1String("link to launcher")) {
            const QString target = path(QStringLiteral("Directory/Media/target.desktop"));
            QVERIFY(makeItem(target, QStringLiteral("file"), content));
            QVERIFY(QFile::link(target, file));
        } else {
            QVERIFY(makeItem(file, kind, content));
        }
        QCOMPARE(LinkPolicy::IsDocument(FolderItem(file)), document);
    }

    // What a new window may hand to the system.
    void newWindows_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handedOver");
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/notes.txt")), QStringLiteral("file"), "Notes.\n"));
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/start.desktop")), QStringLiteral("file"), "[Desktop Entry]\n"));
        QVERIFY(makeItem(path(QStringLiteral("outside.txt")), QStringLiteral("file"), "Outside.\n"));
        const QString media = QUrl::fromLocalFile(path(QStringLiteral("Directory/Media/"))).toString();
        QTest::newRow("web page") << "https://www.example.org/guild" << true;
        QTest::newRow("web page without a host") << "http:/guild" << false;
        QTest::newRow("mail") << "mailto:office@guild.example" << true;
        QTest::newRow("document of the directory") << media + "notes.txt" << true;
        QTest::newRow("launcher of the directory") << media + "start.desktop" << false;
        QTest::newRow("file outside the directory") << QUrl::fromLocalFile(path(QStringLiteral("outside.txt"))).toString() << false;
        QTest::newRow("climbing out") << media + "../../outside.txt" << false;
        QTest::newRow("file of another machine") << "file://server/share/notes.txt" << false;
        QTest::newRow("another program's scheme") << "vnc://example.org" << false;
        QTest::newRow("external page") << "ext://maps" << false;
    }
    void newWindows()
    {
        QFETCH(QString, url);
        QFETCH(bool, handedOver);
        QCOMPARE(LinkPolicy::MayOpenInSystem(url, {directory()}), handedOver);
    }
};

QTEST_GUILESS_MAIN(TestLinkPolicy)
#include "tst_linkpolicy.moc"
