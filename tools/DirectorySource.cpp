/*
 * Turns a source folder into checked DirectoryContent and reports any fault as the path and line
 * of the file that holds it. Read walks the manifest's sections in file order and hands each to
 * its reader, which fills mContent and records an Origin telling where each table, helper and
 * search row came from. Only after every section is read does check run DirectoryBuilder::Check,
 * translating its ContentError into a RuntimeException at the matching manifest or CSV line.
 * [directory] must appear exactly once and [search] at most once, while [table] and [helper]
 * sections may repeat.
 */
#include "DirectorySource.h"

#include "CsvReader.h"
#include "DirectoryBuilder.h"
#include "Manifest.h"
#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"

#include <QDir>
#include <QHash>
#include <algorithm>

namespace directory {

namespace {

const QString kManifestName = QStringLiteral("directory.ini");

// Where a part of the content came from, so that a fault found in the
// content can be shown at its file and line.
struct Origin {
    QString name;          // the table's name
    int sectionLine = 0;   // its section in the manifest
    QString file;          // its CSV file
    int headerLine = 0;
    // rowLines[i] is the file line of data row i, header excluded, so it is indexed by the row
    // numbers a ContentError carries.
    std::vector<int> rowLines;
};

class SourceReader {
public:
    explicit SourceReader(const QString& folder) : mFolder(folder) {}

    DirectoryContent Read()
    {
        // The manifest is kept as a member, so its path and the entry pointers handed out by
        // entries() stay valid for the reader's life.
        mManifest = Manifest::Read(QDir(mFolder).filePath(kManifestName));
        bool hasDirectory = false, hasSearch = false;
        for (const Manifest::Section& section : mManifest.Sections()) {
            if (section.kind == QStringLiteral("directory")) {
                if (hasDirectory)
                    fail(section.line, QStringLiteral("a second [directory] section"));
                hasDirectory = true;
                readDirectory(section);
            } else if (section.kind == QStringLiteral("table")) {
                readTable(section);
            } else if (section.kind == QStringLiteral("helper")) {
                readHelper(section);
            } else if (section.kind == QStringLiteral("search")) {
                if (hasSearch)
                    fail(section.line, QStringLiteral("a second [search] section"));
                hasSearch = true;
                readSearch(section);
            } else {
                fail(section.line, QStringLiteral("unknown section kind \"%1\"; the kinds are directory, table, "
                                                  "helper and search").arg(section.kind));
            }
        }
        // A missing [search] is not refused; the content then has no search fields.
        if (!hasDirectory)
            throw RuntimeException(QStringLiteral("%1: the manifest has no [directory] section").arg(mManifest.Path()));
        check();
        // The content is moved out, so each reader gives its result once.
        return std::move(mContent);
    }

private:
    [[noreturn]] void failIn(const QString& file, int line, const QString& problem) const
    {
        // A line of 0 or less gives the message without a line number, e.g. "regions.csv: the file
        // has no header line".
        if (line > 0)
            throw RuntimeException(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(problem));
        throw RuntimeException(QStringLiteral("%1: %2").arg(file, problem));
    }
    [[noreturn]] void fail(int line, const QString& problem) const { failIn(mManifest.Path(), line, problem); }

    // Refuses keys the section kind does not know and returns the named values.
    QHash<QString, const Manifest::Entry*> entries(const Manifest::Section& section, const QStringList& known,
                                                   const QStringList& required) const
    {
        // Manifest::Read already refuses a key given twice in a section, so no entry is
        // overwritten here.
        QHash<QString, const Manifest::Entry*> found;
        for (const Manifest::Entry& entry : section.entries) {
            // An unknown key is refused before required keys are checked, so a misspelled "fiel"
            // reports as unknown rather than as a missing "file".
            if (!known.contains(entry.key))
                fail(entry.line, QStringLiteral("unknown key \"%1\"; [%2] knows %3")
                                     .arg(entry.key, section.kind, known.join(QStringLiteral(", "))));
            found.insert(entry.key, &entry);
        }
        for (const QString& key : required) {
            if (!found.contains(key))
                fail(section.line, QStringLiteral("the section has no %1").arg(key));
        }
        return found;
    }

    // The records of the section's CSV file, its header first; every record
    // has as many fields as the header.
    std::vector<CsvReader::Record> readCsv(const Manifest::Section& section, Origin& origin) const
    {
        // A [table] section knows file, enciphered and searchable; [helper] and [search] know only
        // file, which every kind requires.
        const auto found = entries(section, section.kind == QStringLiteral("table")
                                                ? QStringList{QStringLiteral("file"), QStringLiteral("enciphered"),
                                                              QStringLiteral("searchable")}
                                                : QStringList{QStringLiteral("file")},
                                   {QStringLiteral("file")});
        // Never null, since "file" is required above; the name is taken relative to the folder.
        const Manifest::Entry* file = found.value(QStringLiteral("file"));
        origin.name = section.name;
        origin.sectionLine = section.line;
        origin.file = QDir(mFolder).filePath(file->value);
        std::vector<CsvReader::Record> records;
        // A file that cannot be read is reported at the manifest line that names it.
        try {
            records = CsvReader::Read(origin.file);
        } catch (const IOException& error) {
            fail(file->line, error.Message());
        }
        if (records.empty())
            failIn(origin.file, 0, QStringLiteral("the file has no header line"));
        origin.headerLine = records.front().line;
        const qsizetype width = records.front().fields.size();
        // Every data record must match the header's width, so the readers below can index fields
        // by header position.
        for (size_t r = 1; r < records.size(); ++r) {
            if (records[r].fields.size() != width)
                failIn(origin.file, records[r].line, QStringLiteral("the line has %1 fields; the header has %2")
                                                         .arg(records[r].fields.size()).arg(width));
            origin.rowLines.push_back(records[r].line);
        }
        return records;
    }

    void requireHeader(const Origin& origin, const CsvReader::Record& header, const QStringList& captions) const
    {
        // The header must match exactly, in order and letter case.
        if (header.fields != captions)
            failIn(origin.file, header.line, QStringLiteral("the header must be %1").arg(captions.join(u',')));
    }

    void readDirectory(const Manifest::Section& section)
    {
        const auto found = entries(section,
                                   {QStringLiteral("AppTitle"), QStringLiteral("Footnote"),
                                    QStringLiteral("NoRecordsFound"), QStringLiteral("DefaultSort1"),
                                    QStringLiteral("DefaultSort2")},
                                   {QStringLiteral("AppTitle"), QStringLiteral("NoRecordsFound"),
                                    QStringLiteral("DefaultSort1"), QStringLiteral("DefaultSort2")});
        // An absent optional key, such as Footnote, yields an empty text.
        auto value = [&found](const QString& key) {
            const Manifest::Entry* entry = found.value(key);
            return entry ? entry->value : QString();
        };
        mContent.appTitle = value(QStringLiteral("AppTitle"));
        mContent.footnote = value(QStringLiteral("Footnote"));
        mContent.noRecordsFound = value(QStringLiteral("NoRecordsFound"));
        mContent.defaultSort1 = value(QStringLiteral("DefaultSort1"));
        mContent.defaultSort2 = value(QStringLiteral("DefaultSort2"));
        for (const Manifest::Entry* entry : found)
            mDirectoryLines.insert(entry->key, entry->line);
    }

    void readTable(const Manifest::Section& section)
    {
        Origin origin;
        const std::vector<CsvReader::Record> records = readCsv(section, origin);
        const QStringList& header = records.front().fields;
        // Column 0 is the key column, so column c of the header becomes table.columns[c - 1].
        if (header.front() != kKeyColumn)
            failIn(origin.file, origin.headerLine, QStringLiteral("the first column must be _IKEY, the entry key"));

        BuildTable table;
        table.name = section.name;
        // Without this key the table keeps BuildTable's default, enciphered.
        if (const Manifest::Entry* enciphered = section.Find(QStringLiteral("enciphered"))) {
            if (enciphered->value != QStringLiteral("yes") && enciphered->value != QStringLiteral("no"))
                fail(enciphered->line, QStringLiteral("enciphered is yes or no"));
            table.enciphered = enciphered->value == QStringLiteral("yes");
        }
        QStringList searchable;
        if (const Manifest::Entry* entry = section.Find(QStringLiteral("searchable"))) {
            // "Last Name, First Name, Town" gives three trimmed captions; empty pieces between
            // commas are dropped.
            for (const QString& caption : entry->value.split(u',', Qt::SkipEmptyParts))
                searchable << caption.trimmed();
            for (const QString& caption : searchable) {
                // "*" stands for every column; the key column and captions absent from the header
                // are refused, compared exactly.
                if (caption != QStringLiteral("*") && (caption == kKeyColumn || !header.contains(caption)))
                    fail(entry->line, QStringLiteral("searchable names \"%1\", which is not a column of %2")
                                          .arg(caption, origin.file));
            }
        }
        for (qsizetype c = 1; c < header.size(); ++c) {
            BuildColumn column;
            column.caption = header[c];
            column.searchable = searchable.contains(QStringLiteral("*")) || searchable.contains(header[c]);
            column.values.reserve(qsizetype(records.size()) - 1);
            table.columns.push_back(std::move(column));
        }
        table.keys.reserve(records.size() - 1);
        for (size_t r = 1; r < records.size(); ++r) {
            const QStringList& fields = records[r].fields;
            bool whole = false;
            // The field is trimmed before parsing, so " 12 " reads as 12, while "12a" or a number
            // beyond qint32 leaves whole false. Keys of 0 or below pass here and are refused by
            // Check for DATA.
            const qint32 key = fields.front().trimmed().toInt(&whole);
            if (!whole)
                failIn(origin.file, records[r].line,
                       QStringLiteral("the entry key \"%1\" is not a whole number").arg(fields.front()));
            table.keys.push_back(key);
            for (qsizetype c = 1; c < fields.size(); ++c)
                table.columns[size_t(c - 1)].values << fields[c];
        }
        // The table and its origin are stored side by side; check finds the origin by name, not by
        // index.
        mContent.tables.push_back(std::move(table));
        mTableOrigins.push_back(std::move(origin));
    }

    void readHelper(const Manifest::Section& section)
    {
        Origin origin;
        const std::vector<CsvReader::Record> records = readCsv(section, origin);
        // The header check together with readCsv's width check makes fields[0] and fields[1] exist
        // on every row.
        requireHeader(origin, records.front(), {QStringLiteral("Display"), QStringLiteral("Actual")});
        HelperTable helper;
        helper.name = section.name;
        for (size_t r = 1; r < records.size(); ++r)
            helper.choices.emplace_back(records[r].fields[0], records[r].fields[1]);
        mContent.helpers.push_back(std::move(helper));
        mHelperOrigins.push_back(std::move(origin));
    }

    void readSearch(const Manifest::Section& section)
    {
        const std::vector<CsvReader::Record> records = readCsv(section, mSearchOrigin);
        requireHeader(mSearchOrigin, records.front(),
                      {QStringLiteral("Display"), QStringLiteral("Control"), QStringLiteral("Table"),
                       QStringLiteral("Field"), QStringLiteral("Helper")});
        for (size_t r = 1; r < records.size(); ++r) {
            const QStringList& f = records[r].fields;
            // Five fields per row are guaranteed by the header and width checks.
            mContent.searchFields.push_back({f[0], f[1], f[2], f[3], f[4]});
        }
    }

    // Runs the builder's check and shows its fault where the source holds it.
    void check() const
    {
        using Place = ContentError::Place;
        // Only ContentError is caught; other exceptions pass out unchanged.
        try {
            DirectoryBuilder::Check(mContent);
        } catch (const ContentError& error) {
            const int row = error.Row();
            // fail and failIn are [[noreturn]], so no case falls through into the next.
            switch (error.Where()) {
            case Place::Directory:
                fail(mDirectoryLines.value(error.Name()), error.Problem());
            case Place::SearchField:
                failIn(mSearchOrigin.file, mSearchOrigin.rowLines[size_t(row)], error.Problem());
            case Place::Table:
            case Place::Helper: {
                const std::vector<Origin>& origins = error.Where() == Place::Table ? mTableOrigins : mHelperOrigins;
                // A name given twice is refused at its second use.
                const auto origin = std::find_if(origins.rbegin(), origins.rend(),
                                                 [&error](const Origin& o) { return o.name == error.Name(); });
                if (origin == origins.rend())
                    throw;
                // A fault with a row is shown at that row's line, one with only a column at the
                // header line, any other at the manifest section line.
                if (row >= 0)
                    failIn(origin->file, origin->rowLines[size_t(row)], error.Problem());
                if (error.Column() >= 0)
                    failIn(origin->file, origin->headerLine, error.Problem());
                fail(origin->sectionLine, error.Problem());
            }
            }
            // Reached only for a Place outside the cases above, or a table or helper with no
            // origin; the ContentError is rethrown as it is.
            throw;
        }
    }

    QString mFolder;
    Manifest mManifest;
    DirectoryContent mContent;
    QHash<QString, int> mDirectoryLines;
    std::vector<Origin> mTableOrigins;
    std::vector<Origin> mHelperOrigins;
    Origin mSearchOrigin;
};

} // namespace

// Each call builds a fresh reader, so nothing carries over from one folder to the next.
DirectoryContent DirectorySource::Read(const QString& folder)
{
    return SourceReader(folder).Read();
}

} // namespace directory
