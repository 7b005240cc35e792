#pragma once

#include "search/FindInCrypt.h"

#include <QStringList>

// A rank finder that counts the values it deciphers, one for every probe:
// its binary search may decipher no more than its bound allows.
class CountingFinder : public FindInCrypt {
public:
    using FindInCrypt::FindInCrypt;
    mutable int decipherments = 0;
    // The beginning deciphered of each value, in the order probed.
    mutable QStringList probed;

protected:
    void Decipher(const Blowfish::StoredReader& stored, qsizetype characters, QString& plain) const override
    {
        ++decipherments;
        FindInCrypt::Decipher(stored, characters, plain);
        probed << plain;
    }
};
