#include "ColumnLayout.h"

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
    const QString type = QString::fromUtf8(declared ? declared : "").trimmed().toUpper();
    if (const auto match = varchar.match(type); match.hasMatch()) {
        info.type = VFieldType::VarChar;
        info.maxLength = match.captured(1).toInt();
    } else if (type.isEmpty()) {
        info.type = VFieldType::Unknown;
    } else if (type.contains(QLatin1String("INT"))) {
        info.type = VFieldType::Integer;
    } else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
               || type.contains(QLatin1String("TEXT"))) {
        info.type = VFieldType::Text;
    } else if (type.contains(QLatin1String("BLOB"))) {
        info.type = VFieldType::Blob;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
               || type.contains(QLatin1String("DOUB"))) {
        info.type = VFieldType::Real;
    } else if (type.contains(QLatin1String("BOOL"))) {
        info.type = VFieldType::Boolean;
    } else if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) {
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
