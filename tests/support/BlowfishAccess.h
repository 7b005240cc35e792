/*
 * Forwards each static call to the same-named member of the given Blowfish, passing the words and
 * strings through unchanged, so tests and benchmarks can drive single-block enciphering, the round
 * function and the text-to-number helpers directly.
 */
#pragma once

#include "cipher/Blowfish.h"

// Reaches the cipher's private block functions for tests and benchmarks.
class BlowfishAccess {
public:
    static void EncryptLong(const Blowfish& b, quint32& l, quint32& r) { b.EncryptLong(l, r); }
    static void DecryptLong(const Blowfish& b, quint32& l, quint32& r) { b.DecryptLong(l, r); }
    static quint32 F(const Blowfish& b, quint32 x) { return b.F(x); }
    static bool UnitTest(Blowfish& b) { return b.UnitTest(); }
    static quint8 HexToByte(const Blowfish& b, const QString& pair) { return b.HexToByte(pair); }
    static quint32 StringToLong(const Blowfish& b, const QString& text) { return b.StringToLong(text); }
};
