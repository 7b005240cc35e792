#pragma once

#include "engine/DirectoryConventions.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The order keys of a searchable column, ranked the way the program ranks and
// searches them (directory::OrderText, directory::CompareOrderText).
namespace directory {

// The value as the directory stores it: an enciphered text loses its
// trailing blanks in the stored form, so they are dropped before it is
// enciphered and ranked. Other values stay whole.
QStringView StoredValue(const QString& value, bool enciphered);

// One key per value, in the order of `values`: the dense rank of the value's
// OrderText, from kEmptyOrderKey + 1 for the lowest non-empty value; values
// equal after OrderText share a key, empty values get kEmptyOrderKey. Sorts
// once.
std::vector<qint32> RankValues(const QStringList& values, bool enciphered);

} // namespace directory
