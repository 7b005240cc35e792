#include "JudgedFolders.h"

#include <QStringList>
#include <algorithm>

JudgedFolders::JudgedFolders(const QList<FolderItem>& folders)
{
    for (const FolderItem& folder : folders) {
        const FolderItem resolved = folder.Resolved();
        if (!resolved.IsNull() && !mFolders.contains(resolved))
            mFolders << resolved;
    }
}

JudgedFolders JudgedFolders::Kept(const QList<FolderItem>& resolved)
{
    JudgedFolders kept;
    for (const FolderItem& folder : resolved)
        if (!folder.IsNull() && !kept.mFolders.contains(folder))
            kept.mFolders << folder;
    return kept;
}

bool JudgedFolders::Holds(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QStringList names = path.split(u'/');
    if (names.contains(QStringLiteral("..")) || names.contains(QStringLiteral(".")))
        return false;
    const FolderItem file = FolderItem(path).Resolved();
    return std::any_of(mFolders.begin(), mFolders.end(), [&file](const FolderItem& folder) { return folder.Encloses(file); });
}

void JudgedFolders::Include(const JudgedFolders& other)
{
    for (const FolderItem& folder : other.mFolders)
        if (!mFolders.contains(folder))
            mFolders << folder;
}
