#include "SingleValue.h"

#include "Connection.h"

#include <algorithm>

namespace {

// How many bytes of a UTF-8 text hold its first `units` UTF-16 units, each
// read from a whole sequence. No sequence gives fewer units than a third of
// its bytes, and the sequence cut at the end gives a replacement character:
// with the bytes of one unit more, that character comes after the first
// `units`, and a character beyond U+FFFF at the cut gives its first half, as
// the whole text cut there does.
qsizetype utf8BytesFor(qsizetype units)
{
    return (units + 1) * 3;
}

} // namespace

QString ColumnText(sqlite3_stmt* stmt, int column, qsizetype units)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const qsizetype size = sqlite3_column_bytes(stmt, column);
        return QString::fromLatin1(bytes, units < 0 ? size : std::min(size, units));
    }
    default: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const qsizetype size = sqlite3_column_bytes(stmt, column);
        if (units < 0)
            return QString::fromUtf8(utf8, size);
        return QString::fromUtf8(utf8, units >= size ? size : std::min(size, utf8BytesFor(units))).left(units);
    }
    }
}

QString QuotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

std::unique_ptr<SingleValue> SingleValue::Make(const std::shared_ptr<Connection>& connection, const QString& table,
                                               const QString& column, const QString& rowidName)
{
    // A handle reads a text's bytes as stored.
    if (!connection || !connection->StoresUtf8())
        return nullptr;
    // typeof() reads the value's storage class from the record's header
    // alone; the value itself is read only when it is a number.
    CachedStatement kind = connection->prepare(
        QStringLiteral("SELECT typeof(%1), CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 END FROM %2 WHERE %3 = ?1")
            .arg(QuotedName(column), QuotedName(table), QuotedName(rowidName)));
    if (!kind || !sqlite3_stmt_readonly(kind.get()))
        return nullptr;
    return std::unique_ptr<SingleValue>(new SingleValue(connection, std::move(kind), table.toUtf8(), column.toUtf8()));
}

SingleValue::SingleValue(std::shared_ptr<Connection> connection, CachedStatement kind, QByteArray table,
                         QByteArray column)
    : mConnection(std::move(connection)), mKind(std::move(kind)), mTable(std::move(table)), mColumn(std::move(column))
{
}

// The handle goes before the statement and the connection.
SingleValue::~SingleValue()
{
    mBlob.reset();
}

std::optional<int> SingleValue::StorageClass(qint64 rowid)
{
    if (mKind.runForRow({rowid}) != SQLITE_ROW)
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mKind.get(), 0));
    const QLatin1StringView type(name ? name : "");
    if (type == QLatin1StringView("null"))
        return SQLITE_NULL;
    if (type == QLatin1StringView("integer"))
        return SQLITE_INTEGER;
    if (type == QLatin1StringView("real"))
        return SQLITE_FLOAT;
    if (type == QLatin1StringView("text"))
        return SQLITE_TEXT;
    if (type == QLatin1StringView("blob"))
        return SQLITE_BLOB;
    return std::nullopt;
}

QString SingleValue::Number(qsizetype units) const
{
    return ColumnText(mKind.get(), 1, units);
}

std::optional<QString> SingleValue::Leading(qint64 rowid, int type, qsizetype units)
{
    if (!mBlob) {
        sqlite3_blob* opened = nullptr;
        const int rc = sqlite3_blob_open(mConnection->handle(), "main", mTable.constData(), mColumn.constData(), rowid,
                                         0, &opened);
        mBlob.reset(opened);
        if (rc != SQLITE_OK) {
            mBlob.reset();
            return std::nullopt;
        }
    } else if (sqlite3_blob_reopen(mBlob.get(), rowid) != SQLITE_OK) {
        mBlob.reset(); // a handle that failed to move is of no further use
        return std::nullopt;
    }
    const qint64 size = sqlite3_blob_bytes(mBlob.get());
    // A value too long to be read at all reads as nothing, as it does with
    // its row.
    if (size > Connection::kLongestValue)
        return QString();
    const qint64 wanted = units < 0 || units >= size
        ? size
        : std::min<qint64>(size, type == SQLITE_TEXT ? utf8BytesFor(units) : units);
    QByteArray bytes(wanted, Qt::Uninitialized);
    if (wanted > 0 && sqlite3_blob_read(mBlob.get(), bytes.data(), int(wanted), 0) != SQLITE_OK)
        return std::nullopt;
    if (type == SQLITE_TEXT)
        return units < 0 ? QString::fromUtf8(bytes) : QString::fromUtf8(bytes).left(units);
    return QString::fromLatin1(bytes);
}
