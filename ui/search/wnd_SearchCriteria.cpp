// The criteria of the search window: the searchable fields and the choices
// of list fields read from the directory, the values added and removed, the
// criteria kept in the host for a continuation, and the search statement.
#include "wnd_Search.h"

#include "engine/DirectoryConventions.h"
#include "platform/Strings.h"
#include "search/SearchCriteria.h"
#include "search/SearchSQL.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The most choices a value's popup offers.
constexpr int kMostChoices = 10000;

QString text(VCursor& cursor, const QString& column)
{
    const VField* field = cursor.Field(column);
    return field ? field->GetString() : QString();
}

// The first choices of a helper, in its own order: the order of its rows,
// in which the whole table would come. A popup of more choices than anyone
// scrolls through would take the window minutes to fill, and its memory with
// it; capped without an order, the engine may take any of them, in the order
// of an index that covers the two columns, say.
QString choicesQuery(VDatabase& database, const QString& helper, const QString& quotedHelper)
{
    QString sql = QStringLiteral("SELECT Display, Actual FROM ") + quotedHelper;
    if (const std::optional<QString> rowid = database.RowidName(helper))
        sql += QStringLiteral(" ORDER BY ") + quotedHelper + u'.' + *rowid;
    return sql + QStringLiteral(" LIMIT ") + QString::number(kMostChoices);
}

// Letter case does not count, as the search writes tables in capitals: names
// compared as SQLite compares them.
bool sameText(const QString& a, const QString& b)
{
    return directory::SameName(a, b);
}

// A row shows the beginning of a long name or value, as every list does.
QListWidgetItem* taggedItem(const QString& text, const SearchFieldPtr& field)
{
    auto* item = new QListWidgetItem(platform::ShownText(text));
    item->setData(Qt::UserRole, QVariant::fromValue(field));
    return item;
}

} // namespace

SearchFieldPtr wnd_Search::tagOf(const QListWidget* list, int row) const
{
    const QListWidgetItem* item = list->item(row);
    return item ? item->data(Qt::UserRole).value<SearchFieldPtr>() : nullptr;
}

QList<const SearchField*> wnd_Search::criteriaFields() const
{
    QList<const SearchField*> fields;
    for (int row = 0; row < lst_SearchCriteria->count(); ++row)
        fields << tagOf(lst_SearchCriteria, row).get();
    return fields;
}

void wnd_Search::putCriteriaRow(int row, const QString& text, const SearchFieldPtr& field)
{
    const QSignalBlocker quiet(lst_SearchCriteria);
    lst_SearchCriteria->insertItem(row, taggedItem(text, field));
}

void wnd_Search::removeCriteriaRow(int row)
{
    // The list would select a neighbour of the row it loses; after a removal
    // no row is selected until the window selects one.
    const QSignalBlocker quiet(lst_SearchCriteria);
    delete lst_SearchCriteria->takeItem(row);
    lst_SearchCriteria->clearSelection();
}

void wnd_Search::LoadSearchCriteria()
{
    const std::shared_ptr<VDatabase> database = mServices.Database();
    const VCursorPtr fields = database
        ? database->SqlSelect(QStringLiteral("SELECT [Display], [Control], [Table], [Field], [Helper] FROM QSearch "
                                             "ORDER BY [Sequence]"),
                              1, 2, 1)
        : nullptr;
    if (mServices.IsDatabaseError() || !fields || !fields->FirstRecord())
        return;
    FieldList.reserve(fields->RecordCount());
    do {
        auto field = std::make_shared<SearchField>();
        field->Display = text(*fields, QStringLiteral("Display"));
        field->Control = text(*fields, QStringLiteral("Control"));
        field->Table = text(*fields, QStringLiteral("Table"));
        field->Field = text(*fields, QStringLiteral("Field"));
        field->Helper = text(*fields, QStringLiteral("Helper"));
        FieldList << field;
        {
            const QSignalBlocker quiet(lst_SearchOptions);
            lst_SearchOptions->addItem(taggedItem(field->Display, field));
        }
        Yield();
    } while (fields->NextRecord());
    setListIndex(lst_SearchOptions, 0);
    lst_SearchOptions->setFocus();
}

void wnd_Search::LoadSearchPopup(const QString& helper)
{
    const bool hadChoice = pop_SearchValue->currentIndex() >= 0;
    {
        const QSignalBlocker quiet(pop_SearchValue);
        pop_SearchValue->clear();
    }
    if (hadChoice)
        pop_SearchValue_Change();

    const std::optional<QString> table = directory::QuoteName(helper);
    if (!table) {
        // Reported like a table the directory does not have.
        mServices.ReportError(QStringLiteral("Database error #1: the table name %1 cannot be written into a statement")
                                  .arg(helper));
        return;
    }
    const std::shared_ptr<VDatabase> database = mServices.Database();
    const VCursorPtr choices =
        database ? database->SqlSelect(choicesQuery(*database, helper, *table), 1, 2, 1) : nullptr;
    if (mServices.IsDatabaseError() || !choices || !choices->FirstRecord())
        return;
    do {
        {
            // Adding to an empty popup would choose the row.
            const QSignalBlocker quiet(pop_SearchValue);
            pop_SearchValue->addItem(platform::ShownText(text(*choices, QStringLiteral("Display"))),
                                     text(*choices, QStringLiteral("Actual")));
            pop_SearchValue->setCurrentIndex(-1);
        }
        Yield();
    } while (choices->NextRecord());
}

bool wnd_Search::AddSearchString(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return true;
    const int option = listIndex(lst_SearchOptions);
    // A value the list cannot hold whole would stand for two values of the
    // field under one row: it is not added.
    if (option < 0 || !criteria::CanHold(trimmed))
        return false;
    const SearchFieldPtr field = tagOf(lst_SearchOptions, option);
    const bool firstRow = field->Value.isEmpty();
    field->Value = criteria::Appended(field->Value, trimmed);
    const QString name = lst_SearchOptions->item(option)->text();
    const int row = firstRow ? lst_SearchCriteria->count()
                             : int(criteria::OrRowIndex(criteriaFields(), field.get()));
    putCriteriaRow(row, firstRow ? criteria::WhereRow(name, trimmed) : criteria::OrRow(name, trimmed), field);
    setListIndex(lst_SearchCriteria, row);
    return true;
}

void wnd_Search::RemoveSearchString()
{
    const int row = listIndex(lst_SearchCriteria);
    if (row < 0)
        return;
    const SearchFieldPtr field = tagOf(lst_SearchCriteria, row);
    removeCriteriaRow(row);
    const QList<const SearchField*> fields = criteriaFields();
    // The field's first OR row takes the place of its Where row.
    if (row < fields.size() && fields[row] == field.get() && (row == 0 || fields[row - 1] != field.get())) {
        QListWidgetItem* next = lst_SearchCriteria->item(row);
        next->setText(criteria::AsWhereRow(next->text()));
    }
    field->Value = criteria::WithoutValue(field->Value, criteria::ValueNumber(fields, row, field.get()));
    setListIndex(lst_SearchCriteria, row < fields.size() ? row : int(fields.size()) - 1);
    SaveSearch();
}

void wnd_Search::SaveSearch()
{
    mHost.ClearSearch();
    const int rows = lst_SearchCriteria->count();
    mHost.SearchString = QStringList(rows + 1);
    // The host keeps copies: a value added after this store, in a window
    // that is then cancelled, stays out of the stored field.
    QHash<const SearchField*, SearchFieldPtr> copies;
    for (int row = 0; row < rows; ++row) {
        const SearchFieldPtr field = tagOf(lst_SearchCriteria, row);
        SearchFieldPtr& copy = copies[field.get()];
        if (!copy)
            copy = std::make_shared<SearchField>(*field);
        mHost.mSearch << copy;
        mHost.SearchString[row] = lst_SearchCriteria->item(row)->text();
        Yield();
    }
}

void wnd_Search::LoadContSearchStrings()
{
    for (qsizetype entry = 0; entry < mHost.mSearch.size(); ++entry) {
        const SearchField& stored = *mHost.mSearch[entry];
        SearchFieldPtr option;
        for (int row = 0; row < lst_SearchOptions->count() && !option; ++row) {
            const SearchFieldPtr candidate = tagOf(lst_SearchOptions, row);
            if (sameText(candidate->Field, stored.Field) && sameText(candidate->Display, stored.Display)
                && sameText(candidate->Table, stored.Table) && sameText(candidate->Helper, stored.Helper)) {
                candidate->Value = stored.Value;
                option = candidate;
            } else {
                Yield();
            }
        }
        // A stored row whose field is not offered (the fields could not be
        // read) is left out: every criteria row stands for a field.
        if (option) {
            putCriteriaRow(lst_SearchCriteria->count(), mHost.SearchString.value(entry), option);
            Yield();
        }
    }
}

void wnd_Search::RemoveAllSearch()
{
    while (lst_SearchCriteria->count() > 0) {
        tagOf(lst_SearchCriteria, 0)->Value.clear();
        removeCriteriaRow(0);
        Yield();
    }
    SaveSearch();
}

QString wnd_Search::GetSearchSQL()
{
    QList<SearchFieldPtr> options;
    for (int row = 0; row < lst_SearchOptions->count(); ++row)
        options << tagOf(lst_SearchOptions, row);
    return SearchSQL::Build(options, mServices, [this] { Yield(); });
}
