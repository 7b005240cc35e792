#pragma once

#include <QtGlobal>

// The initial tables of the Blowfish standard, shared by every Blowfish object.
// They hold zeros until the first object is constructed.
namespace BlowfishHelper {

extern quint32 ORIG_P[18];
extern quint32 ORIG_S[4][256];
extern bool isBlowfishInitialized;

// Fills ORIG_P and ORIG_S on its first call; later calls return at once.
void InitializeIfNeeded();

} // namespace BlowfishHelper
