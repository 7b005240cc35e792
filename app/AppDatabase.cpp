// Starting the database engine, opening the directory, and the database
// error and message services every window uses.
#include "App.h"

#include "engine/DatabaseEngine.h"
#include "platform/RuntimeException.h"

namespace {

constexpr qint64 kEngineCacheBytes = 3145728;
// The engine's number for a database that cannot be opened.
constexpr int kCannotOpen = 14;

} // namespace

void App::InitValentina()
{
    if (mDatabase)
        mDatabase->Close();
    DatabaseEngine::ShutDown();
    DatabaseEngine::Init(kEngineCacheBytes);
    DatabaseEngine::ThrowExceptions(false);
    DatabaseEngine::DebugLevel(0);
}

std::optional<QString> App::outsideDirectory(const FolderItem& databaseFile, QList<FolderItem>& resolved) const
{
    // The folders and the file the settings name may be links, as a disc
    // keeps them; a link that leads out of the folder of vt.ini would make
    // whatever lies there the directory's own, to its pages and their
    // scripts. Each is resolved once, and what was judged is what is kept.
    const FolderItem top = mResourceFolder.Resolved();
    resolved = {top};
    if (top.IsNull() || top.Parent().IsNull())
        return QStringLiteral("the folder %1 that holds vt.ini is the root folder /").arg(mResourceFolder.NativePath());
    const std::pair<const char*, const FolderItem&> named[] = {{"database folder", mDatabaseFolder},
                                                                {"database file", databaseFile},
                                                                {"media folder", mMediaFolder}};
    for (const auto& [what, item] : named) {
        if (!item.Present())
            continue;
        const FolderItem leadsTo = item.Resolved();
        if (leadsTo == top || top.Encloses(leadsTo)) {
            if (&item != &databaseFile)
                resolved << leadsTo;
            continue;
        }
        return QStringLiteral("the %1 %2 leads to %3, outside %4, the folder that holds vt.ini")
            .arg(QLatin1String(what), item.NativePath(),
                 leadsTo.IsNull() ? QStringLiteral("nothing") : leadsTo.NativePath(), top.NativePath());
    }
    return std::nullopt;
}

bool App::OpenDatabase()
{
    {
        VDatabase properties(0);
        properties.SqlExecute(QStringLiteral("SET Property WarningMode To False"));
    }
    ShowDebugMsg(QStringLiteral("Opening the directory"));
    const FolderItem file = mDatabaseFolder.Child(mDatabaseFile);
    if (file.IsNull())
        throw NilObjectException(QStringLiteral("The settings name no database file."));
    mDatabaseFilename = file;
    const auto cannotOpen = [this](int error, const QString& why) {
        ReportError(QStringLiteral("Error opening database.  Error #") + QString::number(error) + QStringLiteral(" : ")
                    + why);
        Quit(0);
        return false;
    };
    QList<FolderItem> resolved;
    if (const std::optional<QString> outside = outsideDirectory(file, resolved))
        return cannotOpen(kCannotOpen, *outside);
    // From now on the folders are what they were found to be here: one
    // swapped for a link while the program runs leads the pages nowhere new.
    mDirectoryFolders = JudgedFolders::Kept(resolved);
    mDatabase = std::make_shared<VDatabase>(0);
    mDatabase->Open(file);
    if (const int error = mDatabase->ErrNumber())
        return cannotOpen(error, mDatabase->ErrString());
    return true;
}

void App::Event_Close()
{
    if (mDatabase)
        mDatabase->Close();
    DatabaseEngine::ShutDown();
}
