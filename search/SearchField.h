#pragma once

#include <QMetaType>
#include <QString>
#include <memory>

// One field the search window offers, as its QSearch row describes it, and
// the values the user has chosen for it.
//
// One object stands for the field everywhere in one search window: its
// option row, each of its criteria rows, and the search statement reads it.
class SearchField {
public:
    // The field's name as the user reads it.
    QString Display;
    // "COMBO" for a choice from a helper table, "EDIT" for a typed value;
    // anything else offers no value editor.
    QString Control;
    // The table that holds the field's column.
    QString Table;
    // The column, named as the table stores it; its order keys are in the
    // column "_I" followed by this name.
    QString Field;
    // The helper table listing the choices of a COMBO field.
    QString Helper;
    // The values chosen, each between double quotes, joined by ", "; empty
    // while the field takes no part in the search.
    QString Value;
};

using SearchFieldPtr = std::shared_ptr<SearchField>;

Q_DECLARE_METATYPE(SearchFieldPtr)
