// The faults a directory's content can have, found before anything is written.
#include "DirectoryBuilder.h"

#include "OrderKeys.h"
#include "engine/DirectoryConventions.h"

#include <QSet>
#include <algorithm>

namespace directory {

namespace {

using Place = ContentError::Place;


// The first character beyond ISO Latin-1 in the text, as "U+XXXX"; empty
// when there is none.
QString firstBeyondLatin1(const QString& text)
{
    // Walks the UTF-16 code units; a unit of 0xFF or less is Latin-1 and passes, so "é" (0xE9) is
    // skipped while "€" yields "U+20AC".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF)
            continue;
        char32_t code = text[i].unicode();
        // A high surrogate followed by a low one is joined into its code point, so an emoji such
        // as U+1F600 reports as "U+1F600": rightJustified only pads to four digits and never cuts.
        // A lone surrogate is reported as its own code unit.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        return QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0');
    }
    return {};
}

// A key in SQLite's sense: names that differ only in the letter case of A to
// Z are one; "Straße" and "STRASSE", "é" and "É" are two.
QString sqlName(const QString& name)
{
    // Every name set in this file is keyed by this form, so two names that SQLite takes for one
    // also collide here.
    return NameInCapitals(name);
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The fault of a table or column name, or an empty text when it can be used.
QString nameFault(const QString& name)
{
    // The empty case is tested first, which keeps front() and back() below from running on an
    // empty string.
    if (name.isEmpty())
        return QStringLiteral("a name is empty");
    if (name.contains(u']'))
        return QStringLiteral("the name %1 holds a \"]\", which SQL cannot enclose").arg(quoted(name));
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("the name %1 begins or ends with a blank").arg(quoted(name));
    return {};
}

// The names by which SQLite reads a row's number, in any letter case.
bool isRowNumberName(const QString& name)
{
    for (const char* reserved : {"rowid", "oid", "_rowid_"}) {
        if (SameName(name, QLatin1String(reserved)))
            return true;
    }
    return false;
}

// Table names share one name space with the tables the builder adds itself.
void claimTableName(QSet<QString>& taken, const QString& name, Place place)
{
    // The checks run in order and only the first fault is reported: the form of the name, then the
    // SQLite prefix, then a clash with a name already claimed.
    QString fault = nameFault(name);
    if (fault.isEmpty() && NameStartsWith(name, u"sqlite_"))
        fault = QStringLiteral("the name %1 is reserved by SQLite").arg(quoted(name));
    if (fault.isEmpty() && taken.contains(sqlName(name)))
        fault = QStringLiteral("the name %1 is already taken by another table").arg(quoted(name));
    if (!fault.isEmpty())
        throw ContentError(place, name, -1, -1, fault);
    // The name is claimed only once every check has passed, so later tables, and the helpers
    // checked after all tables, clash with it.
    taken.insert(sqlName(name));
}

void checkColumns(const BuildTable& table)
{
    if (table.columns.empty())
        throw ContentError(Place::Table, table.name, -1, -1, QStringLiteral("the table has no column"));
    // The set starts with the key column, so no stored name made from a caption can take it;
    // lookups and inserts below use the sqlName form.
    QSet<QString> stored{kKeyColumn};
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const BuildColumn& column = table.columns[c];
        // Every fault of this column carries the table name and the column index, which
        // DirectorySource shows at the CSV header line.
        auto fault = [&](const QString& problem) {
            return ContentError(Place::Table, table.name, -1, int(c),
                                QStringLiteral("column %1: %2").arg(quoted(column.caption), problem));
        };
        if (const QString problem = nameFault(column.caption); !problem.isEmpty())
            throw fault(problem);
        // Stored names spell a blank as "|", so a caption "Last|Name" would be stored under the
        // same name as "Last Name".
        if (column.caption.contains(u'|'))
            throw fault(QStringLiteral("a caption cannot hold \"|\", which stands for a blank in stored names"));
        // The program hides every column whose name begins with "_I".
        if (NameStartsWith(column.caption, kOrderKeyPrefix))
            throw fault(QStringLiteral("names beginning with \"_I\" are the directory's own"));
        // A column of such a name hides the row number from every statement,
        // and the program's cursors find their rows by that number.
        if (isRowNumberName(column.caption))
            throw fault(QStringLiteral("SQLite reads this name as the row number, which the program needs"));
        // A caption claims its bar-spelled name and, when searchable, its order-key name too; each
        // is checked against every name claimed by earlier columns of the same table, so captions
        // differing only in the letter case of A to Z are refused.
        QStringList names{BarSpelled(column.caption)};
        if (column.searchable)
            names << OrderKeyColumn(column.caption);
        for (const QString& name : names) {
            if (stored.contains(sqlName(name)))
                throw fault(QStringLiteral("the stored name %1 is already used in this table").arg(quoted(name)));
            stored.insert(sqlName(name));
        }
        // Each column must hold exactly one value per key, because values[r] belongs to the row
        // whose key is keys[r].
        if (column.values.size() != qsizetype(table.keys.size()))
            throw fault(QStringLiteral("%1 values for %2 rows").arg(column.values.size()).arg(table.keys.size()));
    }
}

// One stored character is one byte: an enciphered value holds Latin-1 only.
void checkLatin1(const BuildTable& table)
{
    // The scan goes column by column, so the fault reported lies in the leftmost offending column,
    // not necessarily in the topmost row.
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const QStringList& values = table.columns[c].values;
        for (qsizetype r = 0; r < values.size(); ++r) {
            if (const QString code = firstBeyondLatin1(values[r]); !code.isEmpty()) {
                // The row and column indexes let DirectorySource point at the CSV line of that
                // row.
                throw ContentError(Place::Table, table.name, int(r), int(c),
                                   QStringLiteral("the %1 value holds the character %2, which an enciphered "
                                                  "table cannot store: only ISO Latin-1 characters can be")
                                       .arg(quoted(table.columns[c].caption), code));
            }
        }
    }
}

const BuildColumn* findColumn(const BuildTable& table, const QString& caption)
{
    // Captions are compared exactly, letter case included, unlike the sqlName comparisons used for
    // clashes; the pointer returned points into table.columns.
    for (const BuildColumn& column : table.columns) {
        if (column.caption == caption)
            return &column;
    }
    return nullptr;
}

void checkDefaultSort(const BuildTable& data, const QString& key, const QString& caption)
{
    // The faults are tried in order: an empty caption, a caption that is not one of DATA's
    // columns, then a column that is not searchable.
    QString problem;
    if (caption.isEmpty())
        problem = QStringLiteral("%1 is empty; it must name a searchable column of DATA").arg(key);
    else if (const BuildColumn* column = findColumn(data, caption); !column)
        problem = QStringLiteral("%1 %2 is not a column of DATA").arg(key, quoted(caption));
    else if (!column->searchable)
        problem = QStringLiteral("%1 %2 is not a searchable column of DATA").arg(key, quoted(caption));
    // The fault's name is the manifest key, e.g. "DefaultSort1", which DirectorySource maps back
    // to that key's line in [directory].
    if (!problem.isEmpty())
        throw ContentError(Place::Directory, key, -1, -1, problem);
}

void checkSearchField(const DirectoryContent& content, int row)
{
    // row indexes content.searchFields; the fault carries it so that DirectorySource can show the
    // matching line of the search CSV.
    const SearchFieldSpec& field = content.searchFields[size_t(row)];
    auto fault = [row](const QString& problem) {
        return ContentError(Place::SearchField, {}, row, -1, problem);
    };
    if (field.display.trimmed().isEmpty())
        throw fault(QStringLiteral("the field has no Display text"));
    // The control is compared exactly, so "edit" or "Combo" is refused.
    if (field.control != QStringLiteral("EDIT") && field.control != QStringLiteral("COMBO"))
        throw fault(QStringLiteral("Control %1 is neither EDIT nor COMBO").arg(quoted(field.control)));
    const auto table = std::find_if(content.tables.begin(), content.tables.end(),
                                    [&field](const BuildTable& t) { return t.name == field.table; });
    if (table == content.tables.end())
        throw fault(QStringLiteral("Table %1 is not a table of the directory").arg(quoted(field.table)));
    const BuildColumn* column = findColumn(*table, field.field);
    if (!column)
        throw fault(QStringLiteral("Field %1 is not a column of table %2").arg(quoted(field.field), field.table));
    if (!column->searchable)
        throw fault(QStringLiteral("Field %1 of table %2 is not searchable").arg(quoted(field.field), field.table));
    // An EDIT field ends its checks here; only a COMBO field goes on to its helper.
    if (field.control == QStringLiteral("EDIT")) {
        if (!field.helper.isEmpty())
            throw fault(QStringLiteral("an EDIT field takes no helper table"));
        return;
    }
    if (field.helper.isEmpty())
        throw fault(QStringLiteral("a COMBO field needs a helper table"));
    // Helpers are matched by exact name.
    const bool known = std::any_of(content.helpers.begin(), content.helpers.end(),
                                   [&field](const HelperTable& h) { return h.name == field.helper; });
    if (!known)
        throw fault(QStringLiteral("Helper %1 is not a helper table of the directory").arg(quoted(field.helper)));
}

} // namespace

void DirectoryBuilder::Check(const DirectoryContent& content)
{
    // The builder's own tables are claimed first, so no table or helper of the content can take
    // their names.
    QSet<QString> taken{sqlName(kApplicationTable), sqlName(kBlankTable), sqlName(kSearchTable)};
    const BuildTable* data = nullptr;
    for (const BuildTable& table : content.tables) {
        // A second table named like DATA is refused here before data is set again, so data can
        // only point at one table.
        claimTableName(taken, table.name, Place::Table);
        if (table.name == kDataTable)
            data = &table;
        checkColumns(table);
        if (table.enciphered)
            checkLatin1(table);
        // Order keys must stay below the key that ends every "all values" search.
        if (table.keys.size() >= size_t(kLastOrderKey - 1))
            throw ContentError(Place::Table, table.name, -1, -1, QStringLiteral("the table has too many rows"));
    }
    if (!data)
        throw ContentError(Place::Directory, {}, -1, -1, QStringLiteral("the directory has no table DATA"));

    // Only DATA's keys must be above 0 and unique; e.g. keys 3, 7, 3 fail at row 2 with "used
    // twice".
    QSet<qint32> entries;
    for (size_t r = 0; r < data->keys.size(); ++r) {
        const qint32 key = data->keys[r];
        if (key <= 0)
            throw ContentError(Place::Table, kDataTable, int(r), -1, QStringLiteral("the entry key %1 is not above 0").arg(key));
        if (entries.contains(key))
            throw ContentError(Place::Table, kDataTable, int(r), -1, QStringLiteral("the entry key %1 is used twice").arg(key));
        entries.insert(key);
    }
    // A related table may repeat a key, as an entry can own many rows, but each key must be one of
    // DATA's.
    for (const BuildTable& table : content.tables) {
        if (&table == data)
            continue;
        for (size_t r = 0; r < table.keys.size(); ++r) {
            if (!entries.contains(table.keys[r]))
                throw ContentError(Place::Table, table.name, int(r), -1,
                                   QStringLiteral("the key %1 belongs to no entry of DATA").arg(table.keys[r]));
        }
    }

    checkDefaultSort(*data, QStringLiteral("DefaultSort1"), content.defaultSort1);
    checkDefaultSort(*data, QStringLiteral("DefaultSort2"), content.defaultSort2);
    // This text is checked against Latin-1 whether or not any table is enciphered.
    if (const QString code = firstBeyondLatin1(content.noRecordsFound); !code.isEmpty())
        throw ContentError(Place::Directory, QStringLiteral("NoRecordsFound"), -1, -1,
                           QStringLiteral("NoRecordsFound holds the character %1; only ISO Latin-1 characters "
                                          "can be enciphered").arg(code));

    // Helpers are claimed after all tables, so of a helper and a table sharing a name the helper
    // is refused, with Place::Helper.
    for (const HelperTable& helper : content.helpers) {
        claimTableName(taken, helper.name, Place::Helper);
        for (size_t r = 0; r < helper.choices.size(); ++r) {
            if (helper.choices[r].first.isEmpty() || helper.choices[r].second.isEmpty())
                throw ContentError(Place::Helper, helper.name, int(r), -1,
                                   QStringLiteral("a choice needs both a Display and an Actual text"));
        }
    }
    // Search fields come last, once every table and helper has passed, because each field refers
    // to them.
    for (size_t f = 0; f < content.searchFields.size(); ++f)
        checkSearchField(content, int(f));
}

} // namespace directory
