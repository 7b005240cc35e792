#pragma once

#include "FolderItem.h"

#include <QString>

namespace platform {

// A folder that only this user can reach, named `name` inside `parent` (the
// system's temporary folder, which every user may write into). Made with
// owner-only permissions when missing. Throws IOException when it cannot be
// made, or when something of that name is already there that is not a real
// folder of this user's: a link, a file, another user's folder. Anyone
// could otherwise plant a link there for the program to write through.
FolderItem PrivateFolder(const FolderItem& parent, const QString& name);

// The private folder's name for this user.
QString PrivateFolderName(const QString& program);

} // namespace platform
