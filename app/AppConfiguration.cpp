// The directory's own configuration: the Application table's rows, the
// no-records text of the Blank table, and the field-cipher key built from the
// two default sort captions.
#include "App.h"

#include "engine/DirectoryConventions.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"

#include <QCryptographicHash>

namespace {

const QString kNoDefaultSort = QStringLiteral("Unable to find default sort parameters for Vantorra.");

} // namespace

// Returns the field of the record the cursor stands on after the select; an unopened directory, a
// failed select and a missing column each throw, with the engine's own error text in the second
// case.
QString App::readValue(const QString& sql, const QString& field, VCursorPtr* keep)
{
    if (!mDatabase)
        throw NilObjectException(QStringLiteral("The directory is not open."));
    VCursorPtr cursor = mDatabase->SqlSelect(sql, 1, 2, 2);
    // The cursor is handed over before the null check, so on a failed select the kept cursor
    // becomes null too.
    if (keep)
        *keep = cursor;
    if (!cursor)
        throw RuntimeException(mDatabase->ErrString());
    VField* value = cursor->Field(field);
    if (!value)
        throw RuntimeException(QStringLiteral("The table has no column named %1.").arg(field));
    return value->GetString();
}

void App::reportTableFailure(const QString& failure)
{
    // With no directory open the report says "(Error Number 0)".
    const int error = mDatabase ? mDatabase->ErrNumber() : 0;
    ReportError(QStringLiteral("Error in the table named Application in the directory database. ") + platform::EndOfLine()
                + failure + platform::EndOfLine() + QStringLiteral("(Error Number ") + QString::number(error)
                + u')');
}

std::pair<QString, QString> App::readDefaultSortCaptions(const QString& firstSelect)
{
    const QString first = readValue(firstSelect, QStringLiteral("Value"));
    const QString second = readValue(
        QStringLiteral("SELECT [Value] from [Application] WHERE [Key] = 'DefaultSort2'"), QStringLiteral("Value"));
    // An empty caption is reported but both are still returned, so callers go on with what was
    // read.
    if (first.isEmpty() || second.isEmpty())
        ReportError(kNoDefaultSort);
    return {first, second};
}

QString App::GetDefaultSortString()
{
    try {
        const auto [first, second] = readDefaultSortCaptions(
            QStringLiteral("SELECT [Value] from [Application] WHERE [Key] = 'DefaultSort1'"));
        // A caption that brackets cannot hold would let the directory write
        // into every statement that sorts by default: none is kept.
        const std::optional<QString> sort = directory::DefaultSort(first, second);
        // Thrown inside the try, so a caption that cannot be named gets the same report as a
        // failed read.
        if (!sort)
            throw RuntimeException(QStringLiteral("The default sort columns \"%1\" and \"%2\" cannot be named in a statement.")
                                       .arg(first, second));
        return *sort;
    } catch (const RuntimeException& failure) {
        reportTableFailure(failure.Message());
        // An empty string leaves the default ORDER BY list empty.
        return {};
    }
}

QString App::GetFootnotes()
{
    try {
        return readValue(QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = 'Footnote'"),
                         QStringLiteral("Value"));
    } catch (const RuntimeException& failure) {
        reportTableFailure(failure.Message());
        return {};
    }
}

QString App::GetNoRecordsFoundString()
{
    try {
        // The text is stored enciphered and its cursor is kept in mNoRecordsCursor; AppFish must
        // already be keyed from GetCryptKey for the deciphered text to mean anything.
        const QString stored = readValue(QStringLiteral("SELECT [No|Records|Found] FROM Blank WHERE _IKEY = -1"),
                                         QStringLiteral("No|Records|Found"), &mNoRecordsCursor);
        if (!AppFish)
            throw NilObjectException(QStringLiteral("There is no cipher object."));
        QString plain;
        AppFish->DecryptString(stored, plain);
        return plain;
    } catch (const RuntimeException& failure) {
        reportTableFailure(failure.Message());
        return {};
    }
}

QString App::GetValueFromDB(const QString& key, bool decipher)
{
    if (!mDatabase)
        throw NilObjectException(QStringLiteral("The directory is not open."));
    // The key only reaches the statement as a quoted literal; a key that cannot be quoted throws
    // instead.
    const std::optional<QString> literal = directory::QuoteLiteral(key);
    if (!literal)
        throw RuntimeException(QStringLiteral("The key cannot be written into a statement."));
    // Each call replaces the cursor in mCursor.
    mCursor = mDatabase->SqlSelect(QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = ") + *literal, 1,
                                   2, 2);
    if (!mCursor)
        throw RuntimeException(mDatabase->ErrString());
    mCursor->Position(1);
    VField* field = mCursor->Field(QStringLiteral("Value"));
    if (!field)
        throw RuntimeException(QStringLiteral("The table has no column named Value."));
    const QString value = field->GetString();
    // Without deciphering, the stored text comes back exactly as read.
    if (!decipher)
        return value;
    if (!AppFish)
        throw NilObjectException(QStringLiteral("There is no cipher object."));
    QString plain;
    AppFish->DecryptString(value, plain);
    return plain;
}

QString App::GetCryptKey()
{
    try {
        const auto [first, second] = readDefaultSortCaptions(
            QStringLiteral("SELECT [Value] FROM [Application] WHERE [Key] = 'DefaultSort1'"));
        // The cipher key is built from the same two captions as the default sort, so changing
        // either caption in the directory changes the key.
        return convKey(first, second);
    } catch (const RuntimeException& failure) {
        // Reported in its own words rather than through reportTableFailure, and the key comes back
        // empty.
        ReportError(QStringLiteral("Error retrieving default sort parameters for Vantorra") + platform::EndOfLine()
                    + failure.Message());
        return {};
    }
}

QString App::convKey(const QString& first, const QString& second)
{
    return directory::convKey(first, second);
}

QString App::GetMD5(const QString& text)
{
    // Hashes the UTF-8 bytes of the text; the digest is turned into characters and then into hex
    // digits by Str2Hex.
    return Str2Hex(platform::FromBytes(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5)));
}

QString App::Str2Hex(const QString& text)
{
    QString hex;
    for (QChar c : text) {
        const QString digits = platform::Hex(c.unicode());
        // A one-character result gets a leading 0 so it takes two places; longer results are
        // appended unchanged.
        if (digits.size() == 1)
            hex += u'0';
        hex += digits;
    }
    return hex;
}
