#pragma once

#include "app/App.h"

// The application object's own state and private operations, for the tests
// of the application core: what the start sequence sets, and the steps it
// takes one by one.
class AppTestAccess {
public:
    // The application's state, by reference.
    struct State {
        std::shared_ptr<VDatabase>& mDatabase;
        QString& mDefaultSort;
        QHash<QString, QString>& mSettings;
        FolderItem& mDatabaseFolder;
        QString& mDatabaseFile;
        FolderItem& mMediaFolder;
        FolderItem& mResourceFolder;
        QString& mFootnotes;
        QString& mNoRecordsFound;
        VCursorPtr& mNoRecordsCursor;
        std::shared_ptr<Blowfish>& AppFish;
        FolderItem& mIniPath;
    };
    static State Of(App& app)
    {
        return {app.mDatabase,     app.mDefaultSort,    app.mSettings,  app.mDatabaseFolder,
                app.mDatabaseFile, app.mMediaFolder,    app.mResourceFolder, app.mFootnotes,
                app.mNoRecordsFound, app.mNoRecordsCursor, app.AppFish,   app.mIniPath};
    }

    static bool OpenDatabase(App& app) { return app.OpenDatabase(); }
    static QString GetDefaultSortString(App& app) { return app.GetDefaultSortString(); }
    static QString GetFootnotes(App& app) { return app.GetFootnotes(); }
    static QString GetNoRecordsFoundString(App& app) { return app.GetNoRecordsFoundString(); }
    static QString Str2Hex(App& app, const QString& text) { return app.Str2Hex(text); }
    static void InitValentina(App& app) { app.InitValentina(); }
    static void LoadSettings(App& app) { app.LoadSettings(); }
    // A failure reported, forgotten: the next one is reported again.
    static void ForgetReportedFailure(App& app) { app.mReportedUnhandled = false; }
    // A quit asked for, forgotten: the next run goes on to the main window.
    static void ForgetQuitting(App& app) { app.mQuitting = false; }
};
