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
    return encloses(FolderItem(path).Resolved());
}

bool JudgedFolders::encloses(const FolderItem& resolved) const
{
    return std::any_of(mFolders.begin(), mFolders.end(), [&resolved](const FolderItem& folder) { return folder.Encloses(resolved); });
}

bool JudgedFolders::OpenInside(const QString& path, QFile& file) const
{
    // The path of the file opened is the one the system found when it
    // opened it, every link already followed: it is judged as it stands.
    // Resolved again, it would be walked anew, through whatever link was
    // put under one of its names meanwhile, and could lead back inside.
    if (Holds(path) && platform::OpenRegularFile(path, file) && encloses(FolderItem(platform::OpenedPath(file))))
        return true;
    file.close();
    return false;
}

void JudgedFolders::Include(const JudgedFolders& other)
{
    for (const FolderItem& folder : other.mFolders)
        keep(folder);
}
