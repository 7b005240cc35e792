#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// What the search's tests expect of the rank finder, worked out apart from it.

// The first `count` characters of the text, a character beyond U+FFFF
// counting once; all of it when it is shorter.
inline QString leftCharacters(const QString& text, qsizetype count)
{
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             std::min(count, characters.size()));
}

// The message of a lookup that failed: FindExact and FindLastExact write
// "beginning", FindPartial and FindLastPartial "begining".
inline QString finderFailure(const QString& beginning, int errorNumber)
{
    return QStringLiteral("Database error while %1 a search of the directory!  Make sure the Vantorra CD is in the "
                          "CD-Rom Drive.\n If the problem persists, re-install the Vantorra program, or read Help "
                          "for information on technical support.\n(Error Number %2)")
        .arg(beginning)
        .arg(errorNumber);
}
