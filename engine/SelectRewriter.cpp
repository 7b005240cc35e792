#include "SelectRewriter.h"

#include <QList>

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
bool tokenize(const QString& s, QList<Token>& tokens)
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
    QList<Token> tokens;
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
    auto isWord = [&](const Token& t, const char* word) {
        return t.kind == Kind::Word && text(t).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    auto isPunct = [&](const Token& t, char16_t c) { return t.kind == Kind::Punct && sql[t.begin] == c; };

    if (!isWord(tokens[0], "SELECT"))
        return std::nullopt;

    static const char* const refused[] = {"DISTINCT", "GROUP", "HAVING", "LIMIT", "OFFSET", "UNION", "INTERSECT",
                                          "EXCEPT", "WINDOW", "JOIN", "NATURAL", "VALUES", "WITH", "OVER"};
    qsizetype from = -1, fromEnd = tokens.size(), orderBy = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Parameter)
            return std::nullopt;
        if (t.depth != 0 || t.kind != Kind::Word)
            continue;
        for (const char* word : refused)
            if (isWord(t, word))
                return std::nullopt;
        if (from < 0 && isWord(t, "FROM"))
            from = i;
        else if (from >= 0 && fromEnd == tokens.size() && (isWord(t, "WHERE") || isWord(t, "ORDER")))
            fromEnd = i;
        if (isWord(t, "ORDER"))
            orderBy = i;
    }
    if (from < 2 || fromEnd == from + 1)
        return std::nullopt;

    // The column list: no parentheses (functions, subqueries) allowed.
    for (qsizetype i = 1; i < from; ++i)
        if (isPunct(tokens[i], u'(') || isWord(tokens[i], "ALL"))
            return std::nullopt;

    // The FROM list: "table [AS] [alias]" items separated by commas. Each
    // table's rows are addressed through its reference (the alias, or the
    // name when there is none) and its rowid's name.
    QStringList references, rowids;
    qsizetype item = from + 1;
    while (item < fromEnd) {
        qsizetype end = item;
        while (end < fromEnd && !isPunct(tokens[end], u','))
            ++end;
        const qsizetype length = end - item;
        auto isName = [&](const Token& t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; };
        if (length == 1 && isName(tokens[item]))
            references << text(tokens[item]).toString();
        else if (length == 2 && isName(tokens[item]) && isName(tokens[item + 1]))
            references << text(tokens[item + 1]).toString();
        else if (length == 3 && isName(tokens[item]) && isWord(tokens[item + 1], "AS") && isName(tokens[item + 2]))
            references << text(tokens[item + 2]).toString();
        else
            return std::nullopt;
        const std::optional<QString> rowid = rowidName(unquoted(text(tokens[item])));
        if (!rowid)
            return std::nullopt;
        rowids << *rowid;
        item = end + 1;
        if (end < fromEnd && item >= fromEnd)
            return std::nullopt; // a trailing comma
    }

    // ORDER BY 2 means a column of the list, which the identity scan lacks.
    if (orderBy >= 0) {
        if (orderBy + 1 >= tokens.size() || !isWord(tokens[orderBy + 1], "BY"))
            return std::nullopt;
        bool termStart = true;
        for (qsizetype i = orderBy + 2; i < tokens.size(); ++i) {
            if (termStart && tokens[i].kind == Kind::Number)
                return std::nullopt;
            termStart = tokens[i].depth == 0 && isPunct(tokens[i], u',');
        }
    }

    const QString columns = sql.mid(tokens[1].begin, tokens[from - 1].end - tokens[1].begin);
    const QString fromList = sql.mid(tokens[from + 1].begin, tokens[fromEnd - 1].end - tokens[from + 1].begin);
    const QString rest = fromEnd < tokens.size()
        ? sql.mid(tokens[fromEnd].begin, tokens.last().end - tokens[fromEnd].begin)
        : QString();

    SelectSplit split;
    split.tables = int(references.size());
    QStringList ids, conditions;
    for (qsizetype i = 0; i < references.size(); ++i) {
        const QString id = references[i] + u'.' + rowids[i];
        ids << id;
        conditions << id + QStringLiteral(" = ?") + QString::number(i + 1);
    }
    split.identitySql = QStringLiteral("SELECT ") + ids.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + fromList + (rest.isEmpty() ? QString() : u' ' + rest);
    split.rowSql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + fromList
        + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return split;
}
