/*
 * Lays out a small directory on disk and loads it into test services. Content() describes five
 * entries in a DATA table, a Languages table keyed to those entries, three search fields and the
 * helper list one of them uses. The constructor hands that content to the directory builder to
 * write the database, then writes the entry template, the home page, the other media pages, the
 * user guide and a portrait picture under Resources. InstallInto then opens the built database and
 * fills TestServices the way start-up does, so the constructor has to run before it. Content()
 * builds its value afresh on each call, so the builder and the installed services see the same
 * captions.
 */
#include "DirectoryDisc.h"

#include "TestServices.h"
#include "engine/DirectoryConventions.h"
#include "platform/MemoryBlock.h"
#include "tools/DirectoryBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Creates the parent folders first because QFile does not make missing folders, and truncates
// whatever an earlier run left at the path; a file that cannot be opened stops the whole test run
// through qFatal.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

} // namespace

// Both Content() and InstallInto use this one constant, so a test can compare the shown footnote
// against it.
const QString DirectoryDisc::kFootnote = QStringLiteral("Listed with the members' consent.");

directory::DirectoryContent DirectoryDisc::Content()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Fixture Directory");
    content.footnote = kFootnote;
    content.defaultSort1 = QStringLiteral("Last Name");
    content.defaultSort2 = QStringLiteral("First Name");
    content.noRecordsFound = QStringLiteral("Nobody.");

    // The rows take the keys 1 to 5 in the order the column values are listed, so key 3 is Baker
    // Cy in Oslo; two Bakers share a last name so that the second sort column decides their order.
    directory::BuildTable data{QStringLiteral("DATA"), true, {1, 2, 3, 4, 5}, {}};
    // The Photo values name the picture written under Media/photos; keys 3 and 5 have an empty
    // value and so give tests entries without a picture.
    data.columns = {
        directory::Column("Last Name", {"Adams", "Baker", "Baker", "Clark", "Dunn"}, true),
        directory::Column("First Name", {"Ann", "Bob", "Cy", "Dee", "Eve"}, true),
        directory::Column("Town", {"Oslo", "Lima", "Oslo", "Rome", "Lima"}, true),
        directory::Column("Phone", {"555 0101", "555 0102", "555 0103", "555 0104", "555 0105"}),
        directory::Column("Photo", {"portrait.png", "portrait.png", "", "portrait.png", ""}),
    };
    // The keys 1, 1, 2, 4, 5 pair with the languages in order: key 1 speaks Danish and French, key
    // 3 has no language, and keys 2 and 5 both speak Spanish.
    directory::BuildTable languages{QStringLiteral("Languages"), true, {1, 1, 2, 4, 5}, {}};
    languages.columns = {directory::Column("Language", {"Danish", "French", "Spanish", "Italian", "Spanish"}, true)};
    content.tables = {data, languages};

    // The combo field names the helper list LanguageChoices defined just below. Each helper pair
    // holds two strings, and they differ only for "French (France)" against the stored "French".
    content.searchFields = {
        {QStringLiteral("Last Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Last Name"), {}},
        {QStringLiteral("Town"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Town"), {}},
        {QStringLiteral("Language"), QStringLiteral("COMBO"), QStringLiteral("Languages"), QStringLiteral("Language"),
         QStringLiteral("LanguageChoices")},
    };
    content.helpers = {{QStringLiteral("LanguageChoices"),
                        {{QStringLiteral("Danish"), QStringLiteral("Danish")},
                         {QStringLiteral("French (France)"), QStringLiteral("French")},
                         {QStringLiteral("Italian"), QStringLiteral("Italian")},
                         {QStringLiteral("Spanish"), QStringLiteral("Spanish")}}}};
    return content;
}

DirectoryDisc::DirectoryDisc(const QString& root)
{
    const QString base = root + QStringLiteral("/Resources/");
    database = base + QStringLiteral("Data/directory.vdb");
    directory::DirectoryBuilder::Build(Content(), database);

    // The template's [DATA].[Last Name], [DATA].[Town] and [DATA].[Photo] name the table and
    // columns from Content(), so renaming a column means changing them here too.
    write(base + QStringLiteral("DynTemplate.det"),
          "<html><head><meta charset=\"utf-8\"><title>Entry</title></head><BODY class=\"entry\">"
          "<UL><IF><TITLEBAR><DATA><[DATA].[Last Name]></DATA></TITLEBAR></IF>"
          "<IF><DATA><p id=\"town\"><[DATA].[Town]></p></DATA></IF>"
          "<IF><DATA><img id=\"photo\" src=\"<PHOTO><[DATA].[Photo]>\"></DATA></IF></UL>"
          "</BODY></HTML>");
    write(base + QStringLiteral("Help/Vantorra_User_Guide.htm"), "<html><body>Guide</body></html>");
    // The home page's links stand one under the other, 30 pixels high each,
    // so that a test can click them where they are.
    write(base + QStringLiteral("Media/home.htm"),
          "<html><head><style>body{margin:0} a{display:block;height:30px}</style></head><body>"
          "<a id=\"mail\" href=\"mailto:office@guild.example?subject=Directory\">mail</a>"
          "<a id=\"ext\" href=\"ext://maps\">map</a>"
          "<a id=\"web\" href=\"https://www.example.org/guild\" target=\"_blank\">web</a>"
          "<a id=\"odd\" href=\"vnc://example.org\" target=\"_blank\">odd</a>"
          "<a id=\"grid\" href=\"grid.htm\">all entries</a>"
          "</body></html>");
    write(base + QStringLiteral("Media/grid.htm"), "<html><body>Loading the entries</body></html>");
    write(base + QStringLiteral("Media/External/e_maps.htm"), "<html><body>Maps</body></html>");
    // A plain 24 by 32 picture in one colour is enough for photo tests to see that a picture
    // loaded. The folder is made first because QImage::save does not create folders.
    QImage portrait(24, 32, QImage::Format_RGB32);
    portrait.fill(QColor(200, 120, 40));
    QDir().mkpath(base + QStringLiteral("Media/photos"));
    portrait.save(base + QStringLiteral("Media/photos/portrait.png"));

    // The resource folder is built from the path with its trailing slash, and the media folder is
    // its Media child.
    resources = FolderItem(base);
    media = resources.Child(QStringLiteral("Media"));
}

void DirectoryDisc::InstallInto(TestServices& app) const
{
    // The cipher key is made from the same two default sort captions the builder was given, by way
    // of the same convKey, so the installed cipher matches the built directory.
    const directory::DirectoryContent content = Content();
    app.mDatabase = std::make_shared<VDatabase>();
    app.mDatabase->Open(FolderItem(database));
    app.AppFish = std::make_shared<Blowfish>();
    app.AppFish->Key(MemoryBlock::FromString(directory::convKey(content.defaultSort1, content.defaultSort2)));
    // When DefaultSort yields no value for the two captions, the services get an empty sort
    // string.
    app.mDefaultSort = directory::DefaultSort(content.defaultSort1, content.defaultSort2).value_or(QString());
    app.mFootnotes = kFootnote;
    app.mResourceFolder = resources;
    app.mMediaFolder = media;
    // Runs last because JudgeFolders reads the resource and media folders that were just set.
    app.JudgeFolders();
}
