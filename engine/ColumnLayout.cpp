#include "ColumnLayout.h"

#include "DirectoryConventions.h"
#include "VCursor.h"

#include <QRegularExpression>

namespace {

// The field type a declared column type stands for, read much as SQLite
// reads a column's affinity from it.
ColumnInfo typed(const QString& name, const char* declared)
{
    ColumnInfo info{name};
    static const QRegularExpression varchar(QStringLiteral("^\\s*VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The declared type is the file's own text, compared as SQLite compares
    // it: A to Z in either case.
    const QString type = QString::fromUtf8(declared ? declared : "").trimmed();
    auto holds = [&type](QStringView word) { return directory::FindInName(type, word) >= 0; };
    if (const auto match = varchar.match(type); match.hasMatch()) {
        info.type = VFieldType::VarChar;
        info.maxLength = match.captured(1).toInt();
    } else if (type.isEmpty()) {
        info.type = VFieldType::Unknown;
    } else if (holds(u"INT")) {
        info.type = VFieldType::Integer;
    } else if (holds(u"CHAR") || holds(u"CLOB") || holds(u"TEXT")) {
        info.type = VFieldType::Text;
    } else if (holds(u"BLOB")) {
        info.type = VFieldType::Blob;
    } else if (holds(u"REAL") || holds(u"FLOA") || holds(u"DOUB")) {
        info.type = VFieldType::Real;
    } else if (holds(u"BOOL")) {
        info.type = VFieldType::Boolean;
    } else if (holds(u"DATE") || holds(u"TIME")) {
        info.type = VFieldType::DateTime;
    }
    return info;
}

} // namespace

std::shared_ptr<const ColumnLayout> DescribeColumns(sqlite3_stmt* stmt)
{
    auto layout = std::make_shared<ColumnLayout>();
    const int count = sqlite3_column_count(stmt);
    layout->reserve(size_t(count));
    for (int c = 0; c < count; ++c)
        layout->push_back(typed(QString::fromUtf8(sqlite3_column_name(stmt, c)), sqlite3_column_decltype(stmt, c)));
    return layout;
}
