#pragma once

#include "RowsByKey.h"

#include "services/AppServices.h"
#include "cipher/Blowfish.h"
#include "engine/VDatabase.h"

#include <QString>
#include <memory>

// Finds the order key of a plain-text value in an enciphered column.
//
// The directory stores its texts enciphered, so no typed value can be
// compared with them in SQL. Beside each searchable column C the table keeps
// the order key "_I" + C: the rank of each row's deciphered value in sorted
// order, equal values sharing one key. The finder runs a binary search over
// the key values, reaching each probed row by one index seek and deciphering
// only the rows it probes, and answers the order key of the row it lands on,
// negated when that row does not match:
//
//   operation        | when a row matches                 | when none does
//   FindExact        | key of the value                   | -key of the first greater value (-key of the last value when all are less)
//   FindLastExact    | key of the value                   | as FindExact
//   FindPartial      | key of the first value beginning   | as FindExact
//                    | with the text (of the text itself  |
//                    | when it occurs)                    |
//   FindLastPartial  | key of the last value beginning    | +key of the first greater value (+key of the last value when all are less)
//                    | with the text                      |
//
// Values are compared upper-cased (directory::OrderText), by the comparison
// the directory builder ranked them with (directory::CompareOrderText), the
// typed value neither trimmed nor read for wildcards. A row whose key is
// not a whole number (NULL, a text, a blob, a number with a fraction) has no
// place in the order: every lookup passes it by, as though the table did not
// hold it (RowsByKey). A failure (a table or column
// that is not there, no cipher) is shown to the user, and the operation
// answers from its seed. Nothing is kept from one lookup to the next: each
// runs its own seeks.
class FindInCrypt {
public:
    // Failures are reported through `services`, which must outlive the finder.
    explicit FindInCrypt(AppServices& services);
    virtual ~FindInCrypt() = default;

    // The open directory and the program-wide cipher; set by the caller
    // before the first lookup.
    std::shared_ptr<VDatabase> m_pDB;
    std::shared_ptr<Blowfish> cryptFish;

    qint32 FindExact(const QString& field, const QString& value, qint32 seed);
    qint32 FindLastExact(const QString& field, const QString& value, qint32 seed);
    qint32 FindLastPartial(const QString& field, const QString& value, qint32 seed);
    qint32 FindPartial(const QString& field, const QString& value, qint32 seed);
    // Names the table the next lookups search; always 1. A table that is not
    // there shows at the next lookup.
    qint32 OpenTable(const QString& table);

    // Where the row the last lookup landed on stands against its value,
    // compared as that lookup compares (whole value or beginning). A miss
    // alone does not tell whether the value lies beyond every row; this does.
    enum class Landing {
        Unknown, // the lookup failed, or the table has no rows
        Before,  // the row comes before the value: every row does
        Matching,
        After,   // the row comes after the value
    };
    Landing LastLanding() const { return mLanding; }

protected:
    // Deciphers the beginning of one probed value with cryptFish, its first
    // `characters` characters and further only over blanks (DecryptLeading):
    // the beginning of the whole value. Every value a lookup reads passes
    // through here, one call for each; a test counts them to show that a
    // lookup deciphers no more than its binary search needs.
    virtual void Decipher(const Blowfish::StoredReader& stored, qsizetype characters, QString& plain) const;

    QString m_TableName;

private:
    enum class Operation { Exact, LastExact, LastPartial, Partial };

    qint32 find(Operation operation, const QString& field, const QString& value, qint32 seed);
    // The beginning of a row's value, deciphered and upper-cased: as much of
    // it as a comparison with a text of `units` UTF-16 units can see.
    QString probe(RowsByKey& rows, const RowsByKey::Row& row, qsizetype units) const;
    void reportFailure(Operation operation);

    AppServices& mServices;
    Landing mLanding = Landing::Unknown;
};
