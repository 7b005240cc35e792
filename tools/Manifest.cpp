/*
 * Parses a manifest file into sections of key and value entries, each keeping its line number so
 * that later faults can point at it. Read reads the whole file, decodes it as strict UTF-8, then
 * handles one trimmed line at a time: blank and comment lines are skipped, a bracketed line opens
 * a new section, and every other line adds an entry to the last section opened. Find is a linear
 * search, used by Read to refuse repeated keys and by callers to look up a key.
 */
#include "Manifest.h"

#include "platform/RuntimeException.h"
#include "platform/TextEncoding.h"

#include <QFile>

namespace directory {

const Manifest::Entry* Manifest::Section::Find(const QString& key) const
{
    // The first entry whose key matches exactly, letter case included, is returned.
    for (const Entry& entry : entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

Manifest Manifest::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    auto fail = [&path](int line, const QString& problem) {
        return RuntimeException(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(problem));
    };
    const QByteArray bytes = file.readAll();
    qsizetype bad = 0;
    const std::optional<QString> text = platform::DecodeStrictUtf8(bytes, &bad);
    if (!text)
        throw fail(int(bytes.left(bad).count('\n')) + 1, QStringLiteral("the text is not UTF-8"));

    Manifest manifest;
    manifest.mPath = path;
    // CRLF endings become LF before splitting; trimming each line also strips a stray carriage
    // return.
    const QStringList lines = QString(*text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                throw fail(number, QStringLiteral("a section header ends with \"]\""));
            const QString header = line.mid(1, line.size() - 2).trimmed();
            // Only a space splits kind from name: "[table DATA]" gives kind "table" and name
            // "DATA", while "[search]" gives an empty name.
            const qsizetype blank = header.indexOf(u' ');
            Section section;
            section.kind = blank < 0 ? header : header.left(blank);
            section.name = blank < 0 ? QString() : header.mid(blank + 1).trimmed();
            section.line = number;
            manifest.mSections.push_back(std::move(section));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            throw fail(number, QStringLiteral("a line holds a key, \"=\" and a value"));
        if (manifest.mSections.empty())
            throw fail(number, QStringLiteral("a key stands before the first section header"));
        Section& section = manifest.mSections.back();
        Entry entry{line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), number};
        // A repeated key is refused at its second line.
        if (section.Find(entry.key))
            throw fail(number, QStringLiteral("the key %1 appears twice in its section").arg(entry.key));
        section.entries.push_back(std::move(entry));
    }
    return manifest;
}

} // namespace directory
