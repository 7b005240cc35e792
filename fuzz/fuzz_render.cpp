// Arbitrary template texts through the page walk, over a small directory
// whose tables the seed templates name. Every input is also rendered for one
// of the keys 0 to 3 (0 names no entry), chosen by the input's length.
#include "support/TestServices.h"

#include "engine/DirectoryConventions.h"
#include "render/RenderHTML.h"
#include "tools/DirectoryBuilder.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kSort1 = QStringLiteral("Last Name");
const QString kSort2 = QStringLiteral("First Name");

// Lets the harness hand the template over without writing a file per input.
class FuzzRenderer : public RenderHTML {
public:
    using RenderHTML::RenderHTML;
    void SetTemplate(const QByteArray& bytes) { RenderHTML::SetTemplate(TemplateText(bytes)); }
};

directory::DirectoryContent content()
{
    directory::DirectoryContent content;
    content.appTitle = QStringLiteral("Fuzz");
    content.noRecordsFound = QStringLiteral("None.");
    content.defaultSort1 = kSort1;
    content.defaultSort2 = kSort2;

    directory::BuildTable data{QStringLiteral("DATA"), true, {1, 2, 3}, {}};
    data.columns = {
        directory::Column(kSort1, {QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Bront\u00eb")}, true),
        directory::Column(kSort2, {QStringLiteral("Ann"), QString(), QStringLiteral("Cy")}, true),
        directory::Column(QStringLiteral("City"), {QStringLiteral("Oslo"), QString(), QStringLiteral("Lima, Peru")}),
        directory::Column(QStringLiteral("Photo"), {QStringLiteral("<PHOTO>a.jpg"), QStringLiteral("<DATA><UL>"), QString()}),
    };
    directory::BuildTable phones{QStringLiteral("Phones"), true, {1, 1, 1, 2}, {}};
    phones.columns = {
        directory::Column(QStringLiteral("Number"), {QStringLiteral("X"), QString(), QStringLiteral("Y"), QStringLiteral("Z")}),
        directory::Column(QStringLiteral("Kind"), {QStringLiteral("home"), QStringLiteral("fax"), QStringLiteral("work"),
                                        QStringLiteral("<IF>")}),
    };
    directory::BuildTable links{QStringLiteral("Related Links"), true, {1, 3}, {}};
    links.columns = {directory::Column(QStringLiteral("Url"), {QStringLiteral("http://example.org/a"), QStringLiteral("</HTML>")})};
    content.tables = {data, phones, links};
    return content;
}

FuzzRenderer* renderer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Live for the whole process, as in the program.
    static QTemporaryDir folder;
    static TestServices services;
    const QString path = folder.filePath(QStringLiteral("fuzz.vdb"));
    directory::DirectoryBuilder::Build(content(), path);
    if (!services.OpenDirectory(path, kSort1, kSort2))
        std::abort();
    services.mResourceFolder = FolderItem(folder.path());

    renderer = new FuzzRenderer(services);
    renderer->Initialize(); // no template file: one message to no one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    renderer->SetTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString page = renderer->BuildDetails(QString(), qint32(size % 4), QString(), QString());
    // The page never holds more than the template's text and the values
    // put into it; a runaway loop would show here before memory runs out.
    if (page.size() > 64 * qsizetype(size) + 4096)
        std::abort();
    return 0;
}
