// vtbuild: builds a directory database from its source folder.
#include "DirectoryBuilder.h"
#include "DirectorySource.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: vtbuild <source folder> <output .vdb file>\n", stderr);
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[2]);
    try {
        QElapsedTimer timer;
        timer.start();
        const directory::DirectoryContent content = directory::DirectorySource::Read(source);
        directory::DirectoryBuilder::Build(content, output);
        size_t entries = 0;
        for (const directory::BuildTable& table : content.tables) {
            if (table.name == QStringLiteral("DATA"))
                entries = table.keys.size();
        }
        std::printf("vtbuild: %s: %zu entries in %zu tables, built in %.2f s\n",
                    qPrintable(QFileInfo(output).fileName()), entries, content.tables.size(),
                    double(timer.elapsed()) / 1000.0);
        return 0;
    } catch (const std::exception& error) {
        // RuntimeException among them: a fault of the source, or a file
        // that cannot be read or written.
        std::fprintf(stderr, "vtbuild: %s\n", error.what());
        return 1;
    }
}
