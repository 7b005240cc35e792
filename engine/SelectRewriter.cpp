#include "SelectRewriter.h"

#include "DirectoryConventions.h"

#include <QVarLengthArray>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Kind { Word, Quoted, Number, Punct, Parameter, Literal };

struct Token {
    Kind kind;
    qsizetype begin; // offsets into the statement
    qsizetype end;
    int depth;       // parenthesis depth at the token
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Tokens of the statement, comments and white space left out. Returns false
// when the text cannot be tokenised (an unterminated quote or comment).
// A statement's tokens; a directory's statements fit without allocating.
using Tokens = QVarLengthArray<Token, 96>;

bool tokenize(const QString& s, Tokens& tokens)
{
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto closing = [&](qsizetype from, QChar close, bool doubledEscapes) -> qsizetype {
        for (qsizetype j = from; j < n; ++j) {
            if (s[j] == close) {
                if (doubledEscapes && j + 1 < n && s[j + 1] == close) {
                    ++j;
                    continue;
                }
                return j + 1;
            }
        }
        return -1;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0)
                return false;
            i = close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = closing(i + 1, close, c != u'[');
            if (end < 0)
                return false;
            tokens.append({c == u'\'' ? Kind::Literal : Kind::Quoted, i, end, depth});
            i = end;
        } else if (isWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            tokens.append({Kind::Word, i, j, depth});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'.'
                             || ((s[j] == u'+' || s[j] == u'-') && (s[j - 1] == u'e' || s[j - 1] == u'E'))))
                ++j;
            tokens.append({Kind::Number, i, j, depth});
            i = j;
        } else if (c == u'?' || c == u':' || c == u'@' || c == u'$') {
            tokens.append({Kind::Parameter, i, i + 1, depth});
            ++i;
        } else {
            if (c == u')')
                --depth;
            tokens.append({Kind::Punct, i, i + 1, depth});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return depth == 0;
}

// A name as SQLite reads it: [name], "name" and `name` lose their quotes,
// and a doubled quote inside stands for one.
QString unquoted(QStringView name)
{
    if (name.size() < 2)
        return name.toString();
    const QChar open = name.front();
    if (open == u'[')
        return name.mid(1, name.size() - 2).toString();
    if (open == u'"' || open == u'`')
        return name.mid(1, name.size() - 2).toString().replace(QString(2, open), QString(open));
    return name.toString();
}

} // namespace

std::optional<SelectSplit> SplitSelect(const QString& sql, const RowidNameLookup& rowidName)
{
    Tokens tokens;
    if (!tokenize(sql, tokens))
        return std::nullopt;
    while (!tokens.isEmpty() && tokens.last().kind == Kind::Punct && sql[tokens.last().begin] == u';')
        tokens.removeLast();
    if (tokens.isEmpty())
        return std::nullopt;
    // A second statement is no part of a split.
    for (const Token& t : tokens)
        if (t.kind == Kind::Punct && sql[t.begin] == u';')
            return std::nullopt;

    auto text = [&](const Token& t) { return QStringView(sql).mid(t.begin, t.end - t.begin); };
    // Keywords are ASCII, compared as SQLite compares them: a first letter
    // that differs in any case settles most comparisons before the whole
    // word is compared.
    auto isWord = [&](const Token& t, QLatin1StringView word) {
        return t.kind == Kind::Word && t.end - t.begin == word.size()
            && (sql[t.begin].unicode() | 0x20) == (word.front().unicode() | 0x20)
            && directory::SameName(text(t), word);
    };
    auto isPunct = [&](const Token& t, char16_t c) { return t.kind == Kind::Punct && sql[t.begin] == c; };

    if (!isWord(tokens[0], "SELECT"_L1))
        return std::nullopt;

    static constexpr QLatin1StringView refused[] = {"DISTINCT"_L1, "GROUP"_L1,  "HAVING"_L1,  "LIMIT"_L1,  "OFFSET"_L1,
                                                    "UNION"_L1,    "INTERSECT"_L1, "EXCEPT"_L1, "WINDOW"_L1, "JOIN"_L1,
                                                    "NATURAL"_L1,  "VALUES"_L1, "WITH"_L1,    "OVER"_L1};
    qsizetype from = -1, fromEnd = tokens.size(), orderBy = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Parameter)
            return std::nullopt;
        if (t.depth != 0 || t.kind != Kind::Word)
            continue;
        for (QLatin1StringView word : refused)
            if (isWord(t, word))
                return std::nullopt;
        if (from < 0 && isWord(t, "FROM"_L1))
            from = i;
        else if (from >= 0 && fromEnd == tokens.size() && (isWord(t, "WHERE"_L1) || isWord(t, "ORDER"_L1)))
            fromEnd = i;
        if (isWord(t, "ORDER"_L1))
            orderBy = i;
    }
    if (from < 2 || fromEnd == from + 1)
        return std::nullopt;

    // The column list: no parentheses (functions, subqueries) allowed, and no
    // names given to columns: ORDER BY reads such a name before the table's
    // column of that name, and the identity scan has only the columns.
    auto isNameOrText = [](const Token& t) {
        return t.kind == Kind::Word || t.kind == Kind::Quoted || t.kind == Kind::Literal;
    };
    for (qsizetype i = 1; i < from; ++i) {
        if (isPunct(tokens[i], u'(') || isWord(tokens[i], "ALL"_L1) || isWord(tokens[i], "AS"_L1))
            return std::nullopt;
        if (i > 1 && isNameOrText(tokens[i - 1]) && isNameOrText(tokens[i]))
            return std::nullopt; // "expression name"
    }

    // The FROM list: "table [AS] [alias]" items separated by commas. Each
    // table's rows are addressed through its reference (the alias, or the
    // name when there is none) and its rowid's name.
    QVarLengthArray<QStringView, 8> references;
    QVarLengthArray<QString, 8> rowids;
    std::vector<QString> tableNames;
    qsizetype item = from + 1;
    while (item < fromEnd) {
        qsizetype end = item;
        while (end < fromEnd && !isPunct(tokens[end], u','))
            ++end;
        const qsizetype length = end - item;
        auto isName = [&](const Token& t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; };
        if (length == 1 && isName(tokens[item]))
            references << text(tokens[item]);
        else if (length == 2 && isName(tokens[item]) && isName(tokens[item + 1]))
            references << text(tokens[item + 1]);
        else if (length == 3 && isName(tokens[item]) && isWord(tokens[item + 1], "AS"_L1) && isName(tokens[item + 2]))
            references << text(tokens[item + 2]);
        else
            return std::nullopt;
        QString table = unquoted(text(tokens[item]));
        const std::optional<QString> rowid = rowidName(table);
        if (!rowid)
            return std::nullopt;
        rowids << *rowid;
        tableNames.push_back(std::move(table));
        item = end + 1;
        if (end < fromEnd && item >= fromEnd)
            return std::nullopt; // a trailing comma
    }

    // ORDER BY 2 means a column of the list, which the identity scan lacks.
    if (orderBy >= 0) {
        if (orderBy + 1 >= tokens.size() || !isWord(tokens[orderBy + 1], "BY"_L1))
            return std::nullopt;
        bool termStart = true;
        for (qsizetype i = orderBy + 2; i < tokens.size(); ++i) {
            if (termStart && tokens[i].kind == Kind::Number)
                return std::nullopt;
            termStart = tokens[i].depth == 0 && isPunct(tokens[i], u',');
        }
    }

    const QStringView columns = QStringView(sql).mid(tokens[1].begin, tokens[from - 1].end - tokens[1].begin);
    const QStringView fromList =
        QStringView(sql).mid(tokens[from + 1].begin, tokens[fromEnd - 1].end - tokens[from + 1].begin);

    SelectSplit split;
    split.tables = int(references.size());
    split.tableNames = std::move(tableNames);
    auto appendParameter = [](QString& to, size_t number) {
        char16_t digits[20];
        int count = 0;
        do {
            digits[count++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number);
        to += u'?';
        while (count)
            to += QChar(digits[--count]);
    };

    // Each table's rowid, "a.rowid", or the condition "a.rowid = ?1".
    auto appendRowids = [&](QString& to, QStringView separator, bool asConditions) {
        for (qsizetype i = 0; i < references.size(); ++i) {
            if (i > 0)
                to += separator;
            to += references[i];
            to += u'.';
            to += rowids[i];
            if (asConditions) {
                to += u" = "_s;
                appendParameter(to, size_t(i) + 1);
            }
        }
    };

    // "SELECT a.rowid, b.rowid FROM <from list> <the rest>"
    QString& identity = split.identitySql;
    identity.reserve(sql.size() + 24 * references.size() + 16);
    identity += u"SELECT "_s;
    appendRowids(identity, u", ", false);
    identity += u" FROM "_s;
    identity += fromList;

    // The rest (WHERE, ORDER BY) as written, except for the values it
    // compares with: a token right after =, <, > (which also end ==, <=, >=,
    // <> and !=), not the qualifier of a column ('t'.c), and plain enough to
    // be bound exactly as SQLite reads it. As a parameter the value keeps its
    // meaning: neither has an affinity or a collation.
    auto comparedValue = [&](qsizetype i) -> std::optional<SqlValue> {
        const Token& before = tokens[i - 1];
        if (before.kind != Kind::Punct
            || (sql[before.begin] != u'=' && sql[before.begin] != u'<' && sql[before.begin] != u'>'))
            return std::nullopt;
        if (i + 1 < tokens.size() && isPunct(tokens[i + 1], u'.'))
            return std::nullopt;
        const QStringView value = text(tokens[i]);
        if (tokens[i].kind == Kind::Number) {
            if (value.size() > 18)
                return std::nullopt;
            qint64 number = 0;
            for (const QChar c : value) {
                if (c < u'0' || c > u'9')
                    return std::nullopt;
                number = number * 10 + (c.unicode() - u'0');
            }
            return number;
        }
        if (tokens[i].kind == Kind::Literal && !value.contains(QChar(0)))
            return value.mid(1, value.size() - 2).toString().replace(u"''"_s, u"'"_s).toUtf8();
        return std::nullopt;
    };
    if (fromEnd < tokens.size()) {
        identity += u' ';
        qsizetype copied = tokens[fromEnd].begin;
        for (qsizetype i = fromEnd + 1; i < tokens.size(); ++i) {
            std::optional<SqlValue> value = comparedValue(i);
            if (!value)
                continue;
            split.identityValues.push_back(std::move(*value));
            identity += QStringView(sql).mid(copied, tokens[i].begin - copied);
            appendParameter(identity, split.identityValues.size());
            copied = tokens[i].end;
        }
        identity += QStringView(sql).mid(copied, tokens.last().end - copied);
    } else if (references.size() == 1) {
        // A whole table read as written comes in the table's own order; the
        // rowids alone might come from a narrower index in its order instead.
        identity += u" ORDER BY "_s;
        appendRowids(identity, u", ", false);
    }

    // "SELECT <columns> FROM <from list> WHERE a.rowid = ?1 AND b.rowid = ?2"
    QString& row = split.rowSql;
    row.reserve(columns.size() + fromList.size() + 32 * references.size() + 24);
    row += u"SELECT "_s;
    row += columns;
    row += u" FROM "_s;
    row += fromList;
    row += u" WHERE "_s;
    appendRowids(row, u" AND ", true);
    return split;
}
