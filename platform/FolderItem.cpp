/*
 * Implements FolderItem on a path string: the constructor makes each path absolute and cleaned, so
 * naming, parents, children and enclosure are string operations on it, while the existence and
 * type checks and Resolved ask the file system through QFileInfo. BundleResourceFolder can be
 * redirected by a file-level override.
 */
#include "FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString& path)
{
    if (!path.isEmpty())
        mPath = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString FolderItem::Name() const
{
    if (IsNull() || mPath == QLatin1String("/"))
        return {};
    return mPath.mid(mPath.lastIndexOf(u'/') + 1);
}

FolderItem FolderItem::Parent() const
{
    if (IsNull() || mPath == QLatin1String("/"))
        return {};
    const qsizetype slash = mPath.lastIndexOf(u'/');
    // A slash at index 0 means the parent is the root: /usr gives /, /usr/lib gives /usr.
    return FolderItem(slash <= 0 ? QStringLiteral("/") : mPath.left(slash));
}

bool FolderItem::Exists() const
{
    return !IsNull() && QFileInfo::exists(mPath);
}

bool FolderItem::Directory() const
{
    return !IsNull() && QFileInfo(mPath).isDir();
}

bool FolderItem::IsRegularFile() const
{
    // QFileInfo follows links and counts only regular files as files.
    return !IsNull() && QFileInfo(mPath).isFile();
}

bool FolderItem::Present() const
{
    // exists() follows links, so a dangling link counts through isSymLink alone.
    return !IsNull() && (QFileInfo::exists(mPath) || QFileInfo(mPath).isSymLink());
}

FolderItem FolderItem::Resolved() const
{
    if (IsNull())
        return {};
    const QString resolved = QFileInfo(mPath).canonicalFilePath();
    // canonicalFilePath is empty when the path, or a link on the way, leads nowhere; that becomes
    // no item.
    return resolved.isEmpty() ? FolderItem() : FolderItem(resolved);
}

bool FolderItem::Holds(const FolderItem& item) const
{
    return Resolved().Encloses(item.Resolved());
}

bool FolderItem::Encloses(const FolderItem& item) const
{
    if (IsNull() || item.IsNull())
        return false;
    // "/disc" does not hold "/disc-extra": the folder's path ends at a separator.
    const QString& top = mPath;
    // The root already ends in a slash and gets no second one; /a encloses /a/b but not /ab or /a
    // itself.
    return item.mPath != top && item.mPath.startsWith(top == QLatin1String("/") ? top : top + u'/');
}

FolderItem FolderItem::Child(const QString& name) const
{
    if (IsNull() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    // At the root the name follows the single slash: "/" with "etc" gives /etc, not //etc.
    return FolderItem(mPath == QLatin1String("/") ? u'/' + name : mPath + u'/' + name);
}

QString FolderItem::AbsolutePath() const
{
    if (IsNull())
        return {};
    if (Directory() && !mPath.endsWith(u'/'))
        return mPath + u'/';
    return mPath;
}

QList<FolderItem> FolderItem::Volumes()
{
    // The file system is one tree here: its root is the only volume.
    return {FolderItem(QStringLiteral("/"))};
}

namespace {
FolderItem resourceFolderOverride;
}

void FolderItem::OverrideBundleResourceFolder(const FolderItem& folder)
{
    resourceFolderOverride = folder;
}

FolderItem FolderItem::BundleResourceFolder()
{
    if (!resourceFolderOverride.IsNull())
        return resourceFolderOverride;
    const FolderItem executableFolder(QCoreApplication::applicationDirPath());
    const FolderItem resources = executableFolder.Parent().Child(QStringLiteral("Resources"));
    // With the executable in /opt/app/bin this looks for /opt/app/Resources.
    return resources.Directory() ? resources : FolderItem();
}
