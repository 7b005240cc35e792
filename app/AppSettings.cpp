// Finding and reading the settings file vt.ini, and writing it back.
#include "App.h"

#include "platform/RuntimeException.h"
#include "platform/TextStream.h"

namespace {

const QString kSettingsFile = QStringLiteral("vt.ini");
// The folders searched: the start folder and this many above it.
constexpr int kFoldersAbove = 10;

} // namespace

QString App::setting(const QString& key) const
{
    const auto found = mSettings.constFind(key);
    if (found == mSettings.constEnd())
        throw KeyNotFoundException(QStringLiteral("The settings file has no %1.").arg(key));
    return *found;
}

void App::LoadSettings()
{
    if (mResourceFolder.IsNull())
        throw NilObjectException(QStringLiteral("No resource folder to look in."));
    FolderItem candidate = mResourceFolder.Child(kSettingsFile);
    for (int steps = 0; !candidate.IsRegularFile() && steps < kFoldersAbove; ++steps) {
        mResourceFolder = mResourceFolder.Parent();
        if (mResourceFolder.IsNull())
            throw NilObjectException(QStringLiteral("The settings search reached the top of the volume."));
        candidate = mResourceFolder.Child(kSettingsFile);
    }
    mIniPath = candidate;

    // Each line is a key, "=" and a value: the key is everything before the
    // first "=", the value everything after it, both exactly as written.
    platform::TextInputStream stream = platform::TextInputStream::Open(mIniPath);
    stream.SetEncoding(platform::Encoding::MacRoman);
    do {
        const QString line = stream.ReadLine();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            mSettings.insert(QString(), line);
        else
            mSettings.insert(line.left(equals), line.mid(equals + 1));
    } while (!stream.AtEnd());
    stream.Close();

    mDatabaseFolder = mResourceFolder.Child(setting(QStringLiteral("DatabaseFolder")));
    mDatabaseFile = setting(QStringLiteral("DatabaseFile"));
    mMediaFolder = mResourceFolder.Child(setting(QStringLiteral("MediaFolder")));
    if (mDatabaseFolder.IsNull())
        mDatabaseFolder = mResourceFolder;
    if (mMediaFolder.IsNull())
        mMediaFolder = mResourceFolder;
}

void App::SaveOutSettingsFile(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\r';
    platform::WriteTextFile(mIniPath, text, platform::Encoding::MacRoman);
}
