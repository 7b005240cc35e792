/*
 * Decodes a CSV file strictly as UTF-8 and splits it into records of fields, each tagged with the
 * line it begins on. Read loads and decodes the file, reporting an undecodable byte by its line,
 * then hands the text to Parse. Parse is a single left-to-right scan that tracks the current line
 * as it crosses line ends, including those inside quoted fields. Every fault is thrown through
 * fail as "path:line: problem".
 */
#include "CsvReader.h"

#include "platform/RuntimeException.h"
#include "platform/TextEncoding.h"

#include <QFile>

namespace directory {

namespace {

[[noreturn]] void fail(const QString& path, int line, const QString& problem)
{
    throw RuntimeException(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(problem));
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Steps over the line end at `i`, CR LF counting as one.
void skipLineEnd(const QString& text, qsizetype& i)
{
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    ++i;
}

// The line of the byte at `offset`, from 1, counting line ends as Parse does.
int lineOfByte(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

} // namespace

std::vector<CsvReader::Record> CsvReader::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    qsizetype bad = 0;
    const std::optional<QString> text = platform::DecodeStrictUtf8(bytes, &bad);
    if (!text)
        fail(path, lineOfByte(bytes, bad), QStringLiteral("the text is not UTF-8"));
    return Parse(*text, path);
}

std::vector<CsvReader::Record> CsvReader::Parse(const QString& text, const QString& path)
{
    std::vector<Record> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        // Blank lines are skipped without making a record but still advance the line count.
        if (isLineEnd(text[i])) {
            skipLineEnd(text, i);
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                // Kept because `line` moves on inside the field, so an unclosed quote is reported
                // where it opened.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        fail(path, opened, QStringLiteral("a double quote opens a field that is never closed"));
                    const QChar c = text[i];
                    if (c == u'"') {
                        // A doubled quote stands for one: "a""b" reads a"b.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (isLineEnd(c)) {
                        skipLineEnd(text, i);
                        ++line;
                        // Any line end inside quotes, CR LF included, is stored as a single LF.
                        field += u'\n';
                    } else {
                        field += c;
                        ++i;
                    }
                }
                if (i < n && text[i] != u',' && !isLineEnd(text[i]))
                    fail(path, line, QStringLiteral("text follows the double quote that closes a field"));
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != u',' && !isLineEnd(text[i])) {
                    if (text[i] == u'"')
                        fail(path, line, QStringLiteral("a double quote stands inside a field that does not "
                                                        "begin with one"));
                    ++i;
                }
                field = text.mid(start, i - start);
            }
            record.fields << field;
            // A comma after the last field, as in "a,", loops once more and adds an empty field.
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            // At the end of text without a final line end, the record simply ends.
            if (i < n) {
                skipLineEnd(text, i);
                ++line;
            }
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace directory
