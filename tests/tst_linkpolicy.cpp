// The links of the shown pages: the external page an "ext:" link names, a
// mail link without its attachments, and which files and addresses may go to
// the system.
#include "support/ArchiveFixtures.h"
#include "support/FileKinds.h"

#include "ui/links/LinkPolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

class TestLinkPolicy : public QObject {
    Q_OBJECT

private:
    QTemporaryDir mDir;

    QString path(const QString& name) const { return mDir.filePath(name); }
    // The bytes of a file's name that are no UTF-8 text.
    QByteArray rawName() const { return QFile::encodeName(path(QStringLiteral("Directory/Media/paper"))) + "\xff.pdf"; }
    FolderItem directory() const { return FolderItem(path(QStringLiteral("Directory"))); }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(path(QStringLiteral("Directory/Media")))); }
    // A name that is no text is beyond Qt's own removal of the folder.
    void cleanupTestCase() { ::unlink(rawName().constData()); }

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
    // OpenDocument one naming its kind in its first entry, and compound files
    // with the stream of their kind. The archive or compound file alone shows
    // no document: a Java archive or an installer package is one too.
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
        const QByteArray odb = fixture("members.odb");
        QVERIFY(!odt.isEmpty() && !docx.isEmpty() && !odb.isEmpty());
        // A picture as a program writes it: one grey pixel.
        const QByteArray png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
                             "\x00\x01\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c"
                             "\x63\x60\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
                             "\x60\x82",
                             67);
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
        const QByteArray compoundFileHeader = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');

        // Office Open XML packages as the office programs write them.
        const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                                "Target=\"%1\"/></Relationships>";
        const auto package = [&](const QByteArray& mainPart, const QByteArray& type, const QByteArray& body) {
            return zipArchive({{"[Content_Types].xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://schemas.openxmlformats.org/"
                                "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                                "vnd.openxmlformats-package.relationships+xml\"/><Override PartName=\"/"
                                    + mainPart + "\" ContentType=\"application/vnd.openxmlformats-officedocument." + type
                                    + "\"/></Types>"},
                               {"_rels/.rels", QByteArray(rels).replace("%1", mainPart)},
                               {mainPart, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body}});
        };
        const QByteArray xlsx = package("xl/workbook.xml", "spreadsheetml.sheet.main+xml",
                                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                        "<sheets/></workbook>");
        const QByteArray pptx
            = package("ppt/presentation.xml", "presentationml.presentation.main+xml",
                      "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>");
        // A Java program: its manifest names the class the runtime starts.
        using Entries = QList<std::pair<QByteArray, QByteArray>>;
        const Entries javaEntries{
            {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: Start\r\n\r\n"},
            {"Start.class", QByteArray("\xCA\xFE\xBA\xBE\0\0\0\x34", 8)},
        };
        const QByteArray jar = zipArchive(javaEntries);
        const Entries wordParts{{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}};
        const Entries odtEntries{
            {"mimetype", "application/vnd.oasis.opendocument.text"},
            {"content.xml", "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"},
        };
        // The same text whose first entry's local header gives a longer name
        // than the directory does: "mimetypea", the first byte of its content
        // read as the last of its name.
        QByteArray longerLocalName = zipArchive(odtEntries);
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(longerLocalName.constData() + 26) + 1, longerLocalName.data() + 26);

        // A disc image names itself in its first volume descriptor, 32 KiB
        // into the file, past what Qt's type check reads; the desktop's
        // `file` reads it there and has the disc image's program open it.
        // The same file with no mark there is a document.
        const qint64 descriptorAt = 32 * 1024;
        const QByteArray descriptor("\x01" "CD001\x01", 7);
        const auto textWithMark = [&](const QByteArray& text, const QByteArray& mark) {
            return text + QByteArray(descriptorAt - text.size(), ' ') + mark + QByteArray(2048 - mark.size(), ' ');
        };
        const auto partsWithMark = [&](const QByteArray& mark) {
            const QByteArray name = "word/media/image1.bin";
            qint64 at = 30 + name.size();
            for (const auto& [part, content] : wordParts)
                at += 30 + part.size() + content.size();
            return zipArchive(wordParts + Entries{{name, QByteArray(descriptorAt - at, '\0') + mark + QByteArray(2048, '\0')}});
        };

        // Older office documents: compound files with the stream of their kind.
        const QByteArray fib("\xEC\xA5\xC1\x00", 4); // a text's stream begins with its kind's mark
        const QByteArray doc = compoundFile({{"WordDocument", fib}, {"1Table", {}}, {"\x05SummaryInformation", {}}},
                                            QUuid(QStringLiteral("{00020906-0000-0000-C000-000000000046}")));
        const QByteArray xls = compoundFile({{"Workbook", QByteArray("\x09\x08\x10\x00", 4)}});
        const QByteArray ppt = compoundFile({{"PowerPoint Document", {}}, {"Current User", {}}});
        // A text with pictures, big enough for the list of its allocation
        // table's sectors to go on past the file's header.
        const QByteArray largeDoc = compoundFile({{"WordDocument", fib + QByteArray(8 * 1024 * 1024, 'x')}});
        // An installer package is a compound file of the installer's class.
        const QUuid installer(QStringLiteral("{000C1084-0000-0000-C000-000000000046}"));
        const QByteArray msi = compoundFile({{QString::fromUtf16(u"\x4840\x3F3F\x4577\x446C\x3B6A\x45E4\x4824"), {}},
                                             {"\x05SummaryInformation", {}}},
                                            installer);
        // A compound file whose directory's chain leads back to itself.
        QByteArray looping = doc;
        const quint32 firstDirectorySector = qFromLittleEndian<quint32>(looping.constData() + 48);
        const quint32 firstTableSector = qFromLittleEndian<quint32>(looping.constData() + 76);
        qToLittleEndian<quint32>(firstDirectorySector, looping.data() + (firstTableSector + 1) * 512 + firstDirectorySector * 4);

        QTest::newRow("text") << "notes.txt" << "file" << QByteArray("Notes.\n") << true;
        QTest::newRow("page") << "e_maps.htm" << "file" << QByteArray("<html><body>Maps</body></html>") << true;
        QTest::newRow("empty page") << "e_empty.htm" << "file" << QByteArray() << true;
        QTest::newRow("picture") << "portrait.png" << "file" << png << true;
        QTest::newRow("PDF") << "paper.pdf" << "file" << pdf << true;
        QTest::newRow("sound") << "anthem.mp3" << "file" << QByteArray("ID3\x03\0\0\0\0\0\0\xff\xfb\x90\0", 14) << true;
        QTest::newRow("OpenDocument text") << "letter.odt" << "file" << odt << true;
        // An OpenDocument database's first entry names its type "base", the
        // type list "database": the same type.
        QTest::newRow("OpenDocument database") << "members.odb" << "file" << odb << true;
        QTest::newRow("OpenDocument text named as a database") << "members.odb" << "file" << odt << false;
        QTest::newRow("Office Open XML document") << "report.docx" << "file" << docx << true;
        QTest::newRow("Office Open XML spreadsheet") << "dues.xlsx" << "file" << xlsx << true;
        QTest::newRow("Office Open XML presentation") << "talk.pptx" << "file" << pptx << true;
        QTest::newRow("older office document") << "minutes.doc" << "file" << doc << true;
        QTest::newRow("older spreadsheet") << "dues.xls" << "file" << xls << true;
        QTest::newRow("older presentation") << "talk.ppt" << "file" << ppt << true;
        QTest::newRow("large older office document") << "history.doc" << "file" << largeDoc << true;
        // The fewest entries each format needs, next to the same with a
        // Java program's added below.
        QTest::newRow("Office Open XML document, its parts alone") << "report.docx" << "file" << zipArchive(wordParts) << true;
        QTest::newRow("OpenDocument text, its entries alone") << "letter.odt" << "file" << zipArchive(odtEntries) << true;
        QTest::newRow("RTF") << "memo.rtf" << "file" << QByteArray("{\\rtf1\\ansi Memo}") << true;
        // An HTML page is HTML in either spelling.
        QTest::newRow("page written as XHTML")
            << "e_maps.htm" << "file"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<head><title>Maps</title></head><body><p>Maps</p></body></html>\n")
            << true;
        QTest::newRow("page written as XHTML, no document type")
            << "e_maps.htm" << "file"
            << QByteArray("<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Maps</body></html>\n") << true;
        // A page named as XHTML is XML by its name's type, and libmagic
        // reads it as the XML it is; its content must still be no other kind.
        QTest::newRow("page named as XHTML")
            << "e_maps.xhtml" << "file"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<head><title>Maps</title></head><body><p>Maps</p></body></html>\n")
            << true;
        QTest::newRow("page named as XHTML, no document type")
            << "e_maps.xhtml" << "file"
            << QByteArray("<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Maps</body></html>\n") << true;
        QTest::newRow("Java Web Start named as XHTML")
            << "e_start.xhtml" << "file"
            << QByteArray("<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"https://example.org/\">"
                          "<application-desc main-class=\"Main\"/></jnlp>\n")
            << false;
        QTest::newRow("launcher named as XHTML") << "e_start.xhtml" << "file" << launcher << false;
        QTest::newRow("Office Open XML document, a picture's bytes past 16 KiB")
            << "report.docx" << "file" << partsWithMark(QByteArray(7, '\0')) << true;
        QTest::newRow("Office Open XML document, a disc image's mark past 16 KiB")
            << "report.docx" << "file" << partsWithMark(descriptor) << false;
        QTest::newRow("page, long") << "e_maps.htm" << "file" << textWithMark("<html><body>Maps", "</body></html>") << true;
        QTest::newRow("page, a disc image's mark past 16 KiB")
            << "e_maps.htm" << "file" << textWithMark("<html><body>Maps", descriptor) << false;
        QTest::newRow("text, long") << "notes.txt" << "file" << textWithMark("Notes.\n", "More notes.\n") << true;
        QTest::newRow("text, a disc image's mark past 16 KiB")
            << "notes.txt" << "file" << textWithMark("Notes.\n", descriptor) << false;
        QTest::newRow("PDF named as text") << "paper.txt" << "file" << pdf << false;
        QTest::newRow("presentation holding a text") << "deck.odp" << "file" << odt << false;
        QTest::newRow("compound file named as a PDF") << "paper.pdf" << "file" << compoundFileHeader << false;
        QTest::newRow("zip archive") << "files.zip" << "file" << docx << false;
        for (const char* name : {"report.docx", "letter.odt", "dues.xlsx", "talk.pptx"})
            QTest::addRow("Java archive named %s", name) << name << "file" << jar << false;
        QTest::newRow("Office Open XML document with a manifest")
            << "report.docx" << "file" << zipArchive(wordParts + javaEntries.mid(0, 1)) << false;
        QTest::newRow("Office Open XML document with a class")
            << "report.docx" << "file" << zipArchive(wordParts + javaEntries.mid(1)) << false;
        // The Java runtime reads "ı" and "ſ" as "I" and "S" when it looks
        // for its manifest whatever the letters' case.
        QTest::newRow("OpenDocument text with a manifest, capitals of another script")
            << "letter.odt" << "file"
            << zipArchive(odtEntries + Entries{{"META-INF/MAN\xC4\xB1" "FE\xC5\xBF" "T.MF", "Main-Class: Start\r\n"}}) << false;
        QTest::newRow("OpenDocument text of Java") << "letter.odt" << "file" << zipArchive(odtEntries + javaEntries) << false;
        QTest::newRow("OpenDocument text without its type") << "letter.odt" << "file" << zipArchive(odtEntries.mid(1)) << false;
        QTest::newRow("OpenDocument text naming another type")
            << "letter.odt" << "file"
            << zipArchive({{"mimetype", "application/vnd.oasis.opendocument.textual"}, odtEntries[1]}) << false;
        QTest::newRow("zip archive named as a spreadsheet")
            << "dues.xlsx" << "file" << zipArchive({{"dues.txt", "Dues.\n"}, {"xl/readme.txt", "Read me.\n"}}) << false;
        QTest::newRow("Office Open XML presentation named as a spreadsheet") << "dues.xlsx" << "file" << pptx << false;
        QTest::newRow("Office Open XML document cut short") << "report.docx" << "file" << docx.chopped(1) << false;
        QTest::newRow("Office Open XML document with bytes after its end")
            << "report.docx" << "file" << zipArchive(wordParts) + QByteArray("\0", 1) << false;
        QTest::newRow("OpenDocument text whose local header gives a longer name")
            << "letter.odt" << "file" << longerLocalName << false;
        QTest::newRow("empty Office Open XML document") << "blank.docx" << "file" << QByteArray() << false;
        QTest::newRow("installer package named as a document") << "minutes.doc" << "file" << msi << false;
        QTest::newRow("installer package holding a text's stream")
            << "minutes.doc" << "file" << compoundFile({{"WordDocument", fib}}, installer) << false;
        QTest::newRow("older spreadsheet named as a document") << "minutes.doc" << "file" << xls << false;
        // A storage of a text's name holds no text.
        QTest::newRow("older office document whose text is a storage")
            << "minutes.doc" << "file" << compoundFile({{"1Table", {}}}, {}, {QStringLiteral("WordDocument")}) << false;
        QTest::newRow("bare compound file named as a spreadsheet") << "dues.xls" << "file" << compoundFileHeader << false;
        QTest::newRow("older office document cut short") << "minutes.doc" << "file" << doc.chopped(512) << false;
        QTest::newRow("older office document whose directory loops") << "minutes.doc" << "file" << looping << false;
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

    // A file of any size is judged as the desktop's `file` reads it: a
    // legitimate large video or PDF goes, and a disc image's mark 32 KiB in,
    // past what Qt's check reads, is seen as well. The files are sparse:
    // their length costs neither disk nor time.
    void largeFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("mark"); // where a disc image names itself, 32 KiB in
        QTest::addColumn<bool>("document");
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
        const QByteArray video("\0\0\0\x18" "ftypmp42\0\0\0\0" "mp42isom", 24);
        const QByteArray descriptor("\x01" "CD001\x01", 7);
        QTest::newRow("PDF") << "paper.pdf" << pdf << QByteArray() << true;
        QTest::newRow("video") << "film.mp4" << video << QByteArray() << true;
        QTest::newRow("video, a disc image's mark 32 KiB in") << "film.mp4" << video << descriptor << false;
    }
    void largeFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, mark);
        QFETCH(bool, document);
        const QString file = path(QStringLiteral("Directory/Media/") + name);
        QVERIFY(makeItem(file, QStringLiteral("file"), start));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadWrite));
        if (!mark.isEmpty())
            QVERIFY(written.seek(32 * 1024) && written.write(mark) == mark.size() && written.flush());
        QVERIFY(written.resize(70 * 1024 * 1024));
        written.close();
        QCOMPARE(LinkPolicy::IsDocument(FolderItem(file)), document);
        QVERIFY(QFile::remove(file));
    }

    // What a new window may hand to the system.
    void newWindows_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("handed"); // empty for nothing
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/notes.txt")), QStringLiteral("file"), "Notes.\n"));
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/start.desktop")), QStringLiteral("file"), "[Desktop Entry]\n"));
        QVERIFY(makeItem(path(QStringLiteral("outside.txt")), QStringLiteral("file"), "Outside.\n"));
        const QString media = QUrl::fromLocalFile(path(QStringLiteral("Directory/Media/"))).toString();
        const QString notes = media + "notes.txt";
        QTest::newRow("web page") << "https://www.example.org/guild" << "https://www.example.org/guild";
        QTest::newRow("web page without a host") << "http:/guild" << QString();
        QTest::newRow("mail") << "mailto:office@guild.example" << "mailto:office@guild.example";
        QTest::newRow("document of the directory") << notes << notes;
        QTest::newRow("launcher of the directory") << media + "start.desktop" << QString();
        // A page named as XHTML goes as the page it is; a launcher so named
        // does not.
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/e_maps.xhtml")), QStringLiteral("file"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                         "<head><title>Maps</title></head><body><p>Maps</p></body></html>\n"));
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/e_start.xhtml")), QStringLiteral("file"),
                         "[Desktop Entry]\nType=Application\nName=Start\nExec=touch /tmp/started\n"));
        QTest::newRow("XHTML page of the directory") << media + "e_maps.xhtml" << media + "e_maps.xhtml";
        QTest::newRow("launcher named as an XHTML page") << media + "e_start.xhtml" << QString();
        QTest::newRow("file outside the directory") << QUrl::fromLocalFile(path(QStringLiteral("outside.txt"))).toString() << QString();
        QTest::newRow("climbing out") << media + "../../outside.txt" << QString();
        // ".." after a link climbs from where the link leads, out of the
        // directory, though the same name without the link stays inside.
        QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere/inner"))));
        QVERIFY(makeItem(path(QStringLiteral("elsewhere/notes.txt")), QStringLiteral("file"), "Elsewhere.\n"));
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere/inner")), path(QStringLiteral("Directory/Media/away"))));
        QTest::newRow("climbing out from where a link leads") << media + "away/../notes.txt" << QString();
        // A URL's bytes that are no UTF-8 text, read as text, would name the
        // directory's own PDF; the desktop opens the file of those very bytes.
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
        QVERIFY(makeItem(path(QStringLiteral("Directory/Media/paper\uFFFD.pdf")), QStringLiteral("file"), pdf));
        const QByteArray raw = rawName();
        QFile program(QCoreApplication::applicationFilePath());
        QVERIFY(program.open(QIODevice::ReadOnly));
        const QByteArray programBytes = program.readAll();
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0 && ::write(fd, programBytes.constData(), size_t(programBytes.size())) == programBytes.size());
        ::close(fd);
        QTest::newRow("name the text would give") << media + "paper%EF%BF%BD.pdf" << media + "paper%EF%BF%BD.pdf";
        QTest::newRow("name bytes that are no text") << media + "paper%FF.pdf" << QString();
        QTest::newRow("file of another machine") << "file://server/share/notes.txt" << QString();
        QTest::newRow("another program's scheme") << "vnc://example.org" << QString();
        QTest::newRow("external page") << "ext://maps" << QString();
        // The desktop's opener may read a query or a fragment as part of the
        // file's name and climb out of it: the document goes without them.
        QTest::newRow("document with a query") << notes + "?/../start.desktop" << notes;
        QTest::newRow("document with a fragment") << notes + "#/../../../outside.txt" << notes;
    }
    void newWindows()
    {
        QFETCH(QString, url);
        QFETCH(QString, handed);
        QCOMPARE(LinkPolicy::NewWindowUrl(url, JudgedFolders({directory()})).value_or(QString()), handed);
    }

    // The directory's folders are those judged when it was opened: a
    // document reached through a folder swapped for a link since goes
    // nowhere, though the same name went a moment before.
    void aFolderSwappedForALinkHandsOverNothingNew()
    {
        QTemporaryDir place;
        const QString media = place.filePath(QStringLiteral("Disc/Media"));
        const QString elsewhere = place.filePath(QStringLiteral("Elsewhere"));
        QVERIFY(QDir().mkpath(media) && QDir().mkpath(elsewhere));
        QVERIFY(makeItem(media + QStringLiteral("/notes.txt"), QStringLiteral("file"), "Notes.\n"));
        QVERIFY(makeItem(elsewhere + QStringLiteral("/notes.txt"), QStringLiteral("file"), "Elsewhere.\n"));
        const JudgedFolders judged({FolderItem(place.filePath(QStringLiteral("Disc"))), FolderItem(media)});
        const QString notes = QUrl::fromLocalFile(media + QStringLiteral("/notes.txt")).toString();
        QCOMPARE(LinkPolicy::NewWindowUrl(notes, judged).value_or(QString()), notes);

        QVERIFY(QDir().rename(media, media + QStringLiteral(".moved")));
        QVERIFY(QFile::link(elsewhere, media));
        QCOMPARE(LinkPolicy::NewWindowUrl(notes, judged).value_or(QString()), QString());
        QVERIFY(!LinkPolicy::IsDirectoryDocument(media + QStringLiteral("/notes.txt"), judged));
    }
};

QTEST_GUILESS_MAIN(TestLinkPolicy)
#include "tst_linkpolicy.moc"
