#pragma once

#include <QString>
#include <vector>

namespace directory {

// The manifest of a directory's source, a small INI file in UTF-8:
//
//     # a comment (so is a line beginning with ";")
//     [kind name]
//     key = value
//
// A section header names a kind and, after a blank, an optional name; every
// other line is a key, "=" and a value, both trimmed of blanks. Keys belong
// to the section above them and appear once in it.
class Manifest {
public:
    struct Entry {
        QString key;
        QString value;
        int line = 0;
    };
    struct Section {
        QString kind;
        QString name;
        int line = 0;
        std::vector<Entry> entries;

        // The entry of that key; nullptr when the section has none.
        const Entry* Find(const QString& key) const;
    };

    // Throws IOException when the file cannot be read and RuntimeException,
    // "<path>:<line>: <problem>", when a line breaks the rules above.
    static Manifest Read(const QString& path);

    const QString& Path() const { return mPath; }
    const std::vector<Section>& Sections() const { return mSections; }

private:
    QString mPath;
    std::vector<Section> mSections;
};

} // namespace directory
