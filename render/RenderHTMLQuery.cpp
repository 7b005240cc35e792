// The renderer's only way to the directory and the cipher: the rows of one
// table that belong to the record, the stored text of one field, and its
// plain text.
#include "RenderHTML.h"

#include "engine/DirectoryConventions.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeException.h"
#include "platform/Strings.h"

namespace {

// The program-wide cipher; a renderer used before start-up keyed it has
// nothing to decipher with, and says so the way the framework does.
Blowfish& appFish(const AppServices& services)
{
    const std::shared_ptr<Blowfish> fish = services.Cipher();
    if (!fish)
        throw NilObjectException(QStringLiteral("The program-wide cipher has not been set up."));
    return *fish;
}

} // namespace

bool RenderHTML::OpenAndQueryRecordset(VCursorPtr& cursor, const QString& table) const
{
    return OpenAndQueryRecordset(cursor, templateplan::RecordTable(table));
}

bool RenderHTML::OpenAndQueryRecordset(VCursorPtr& cursor, const templateplan::TableName& table) const
{
    const std::shared_ptr<VDatabase> database = mServices.Database();
    if (!database) {
        // Without a database this is shown directly, not as a renderer error.
        platform::Dialogs::instance().MsgBox(QStringLiteral("timeout occurred."));
        return false;
    }
    const QString& name = table.bracket.name;
    try {
        if (!table.queryHead)
            throw RuntimeException(QStringLiteral("The table name cannot be quoted."));
        // The key is written as plain decimal digits, with a minus sign for a
        // negative key and "0" for zero, so that every key makes a statement.
        cursor = database->SqlSelect(*table.queryHead + QString::number(Key) + u')', 1, 2, 1);
        if (const int error = database->ErrNumber()) {
            // The query counts as made: the caller finds no cursor, or an
            // empty one, and shows nothing for it.
            ReportError(QStringLiteral("Error ") + QString::number(error)
                        + QStringLiteral(" retrieving information from table named: ") + name
                        + platform::EndOfLine() + database->ErrString());
        }
        return true;
    } catch (const std::exception&) {
        ReportError(QStringLiteral("Error! Details could not query the table named ") + name);
        return false;
    }
}

bool RenderHTML::GetEncryptedString(const QString& field, const VCursorPtr& cursor, QString& stored,
                                    const QString& table) const
{
    // The template names fields as the user reads them; the directory stores
    // each blank of a column's name as "|".
    return readStored(directory::BarSpelled(field), field, cursor, stored, table);
}

bool RenderHTML::readStored(const QString& column, const QString& field, const VCursorPtr& cursor, QString& stored,
                            const QString& table, qsizetype units) const
{
    try {
        if (cursor) {
            if (const VField* value = cursor->Field(column)) {
                stored = units < 0 ? value->GetString() : value->GetLeading(units);
                return true;
            }
        }
    } catch (const std::exception&) {
        // Reported below like a field that is not there.
    }
    ReportError(QStringLiteral("Error! Unable to read from the field named ") + field
                + QStringLiteral(" in the table named ") + table);
    return false;
}

qsizetype RenderHTML::unitsWithinBudget() const
{
    // One unit more than deciphering what fits can read: a stored text that
    // comes back shorter is the whole value, and the cipher tells by the
    // one beyond whether the value goes on.
    return Blowfish::LeadingUnits(mBudget.left()) + 1;
}

bool RenderHTML::DecryptString(const QString& stored, QString& plain) const
{
    plain.clear();
    if (stored.isEmpty())
        return true; // an empty value is no failure: the field is simply not filled in
    // Only what the page has room for is deciphered: a value cut there
    // costs no more than its part on the page.
    const qsizetype room = mBudget.left();
    QString text;
    const bool cut = !appFish(mServices).DecryptLeading(stored, room, text) || text.size() > room;
    if (cut) {
        text.truncate(room);
        // A tag cut in the middle would take the page's own markup after it
        // into the tag: the value ends before it.
        const qsizetype open = text.lastIndexOf(u'<');
        if (open >= 0 && text.indexOf(u'>', open) < 0)
            text.truncate(open);
        mBudget.markCut();
    }
    // What was deciphered and not shown takes its part of what is left as
    // the characters shown do, or a value named again and again would be
    // deciphered each time: a cut value, whatever of it its end tag left,
    // took all the room; the blanks a whole value ends in, gone once
    // deciphered, take theirs. Its stored characters, ten for every eight,
    // bound what was deciphered; the padding of its last group is not the
    // value's.
    qsizetype spent = room;
    if (!cut)
        spent = std::max(text.size(), std::min(room, (stored.size() + 9) / 10 * 8 - 7));
    mBudget.take(spent);
    plain = text;
    if (!cut && text.isEmpty()) {
        ReportError(QStringLiteral("Error! Unable to obtain text"));
        return false;
    }
    return true;
}

QString RenderHTML::DecryptString2(MemoryBlock& block) const
{
    appFish(mServices).Decrypt(block);
    return block.StringValue();
}
