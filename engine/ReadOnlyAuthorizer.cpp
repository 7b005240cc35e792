#include "ReadOnlyAuthorizer.h"

#include <QByteArray>
#include <QSet>
#include <sqlite3.h>

namespace {

// SQLite's ordinary scalar, aggregate, date, mathematical and window
// functions, and the operators it runs as functions (LIKE, GLOB, MATCH). A
// function not named here is refused: what else the library offers reaches
// past the stored values (fts3_tokenizer hands out and takes code pointers,
// load_extension loads code, sqlite_offset and the compile-option functions
// report on the engine, rtreenode decodes raw nodes).
const QSet<QByteArray>& ordinaryFunctions()
{
    static const QSet<QByteArray> names = {
        // scalar
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length", "printf",
        "quote", "random", "randomblob", "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim",
        "typeof", "unhex", "unicode", "unlikely", "upper", "zeroblob", "match",
        // aggregate
        "avg", "count", "group_concat", "string_agg", "sum", "total",
        // date and time
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff", "current_date",
        "current_time", "current_timestamp",
        // mathematical
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt",
        "tan", "tanh", "trunc",
        // window
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
        "last_value", "nth_value"};
    return names;
}

} // namespace

void ReadOnlyAuthorizer::install(sqlite3* db)
{
    sqlite3_set_authorizer(db, &ReadOnlyAuthorizer::authorize, this);
}

int ReadOnlyAuthorizer::authorize(void* self, int action, const char* first, const char* second, const char*,
                                  const char*)
{
    if (static_cast<ReadOnlyAuthorizer*>(self)->mInspecting)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // A full-text table reads the page size when it is first used.
        return second == nullptr && sqlite3_stricmp(first, "page_size") == 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return second && ordinaryFunctions().contains(QByteArray(second).toLower()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_UPDATE:
        // Connecting a full-text table parses SQLite's own update of its
        // schema table, which never runs; a statement's own update of that
        // table SQLite refuses by itself, and the connection is read-only.
        return sqlite3_stricmp(first, "sqlite_master") == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}
