// Starting the database engine, opening the directory, and the database
// error and message services every window uses.
#include "App.h"

#include "engine/DatabaseEngine.h"
#include "platform/RuntimeException.h"

namespace {

constexpr qint64 kEngineCacheBytes = 3145728;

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
    mDatabase = std::make_shared<VDatabase>(0);
    mDatabase->Open(file);
    if (const int error = mDatabase->ErrNumber()) {
        ReportError(QStringLiteral("Error opening database.  Error #") + QString::number(error) + QStringLiteral(" : ")
                    + mDatabase->ErrString());
        Quit(0);
        return false;
    }
    return true;
}

void App::Event_Close()
{
    if (mDatabase)
        mDatabase->Close();
    DatabaseEngine::ShutDown();
}
