#include "JudgedFolders.h"

#include "FileDescriptor.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

JudgedFolders::JudgedFolders(const QList<FolderItem>& folders)
{
    for (const FolderItem& folder : folders)
        keep(folder.Resolved());
}

JudgedFolders JudgedFolders::Kept(const QList<FolderItem>& resolved)
{
    JudgedFolders kept;
    for (const FolderItem& folder : resolved)
        kept.keep(folder);
    return kept;
}

void JudgedFolders::keep(const FolderItem& resolved)
{
    if (!resolved.IsNull() && !mFolders.contains(resolved))
        mFolders << resolved;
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

bool JudgedFolders::OpenInside(const QString& path, QFile& file) const
{
    if (Holds(path) && platform::OpenRegularFile(path, file) && Holds(platform::OpenedPath(file)))
        return true;
    file.close();
    return false;
}

void JudgedFolders::Include(const JudgedFolders& other)
{
    for (const FolderItem& folder : other.mFolders)
        keep(folder);
}
