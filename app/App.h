#pragma once

#include "services/WindowServices.h"

#include <QApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// The application object. It owns every resource of the run: the open
// directory database, the settings, the resource, media and database
// folders, the configuration read from the directory and the program-wide
// cipher object AppFish. The renderer, the search and the windows reach
// them through the services it implements, and nothing else.
class App : public QApplication, public WindowServices {
    Q_OBJECT

public:
    App(int& argc, char** argv);
    ~App() override;

    // The one application object.
    static App& Get();

    // --- events ---------------------------------------------------------------
    bool Event_UnhandledException(const std::exception* error);
    void Event_Close();
    void Event_Open();

    // --- operations -------------------------------------------------------------
    // ReportError, IsDatabaseError and ShowMessage come with the services.
    QString GetCryptKey();
    QString GetMD5(const QString& text);
    void SaveOutSettingsFile(const QStringList& lines);
    QString GetValueFromDB(const QString& key, bool decipher);
    void ShowDebugMsg(const QString& trace);
    void Constructor();

    // Ends the program with the exit code once control is back in the event
    // loop; what called it returns first.
    void Quit(int exitCode);
    // Whether the program is ending: the main window does not open then.
    bool Quitting() const { return mQuitting; }

    // Reports an exception that nothing caught, once, and quits with 0.
    bool notify(QObject* receiver, QEvent* event) override;

    // --- the services -------------------------------------------------------------
    std::shared_ptr<VDatabase> Database() const override { return mDatabase; }
    std::shared_ptr<Blowfish> Cipher() const override { return AppFish; }
    FolderItem ResourceFolder() const override { return mResourceFolder; }
    FolderItem MediaFolder() const override { return mMediaFolder; }
    JudgedFolders DirectoryFolders() const override { return mDirectoryFolders; }
    QString DefaultSort() const override { return mDefaultSort; }
    QString Footnotes() const override { return mFootnotes; }
    QString ShortVersion() const override;
    void SetMouseCursor(std::optional<Qt::CursorShape> pointer) override;

protected:
    void InitValentina();

private:
    friend class AppTestAccess;

    // False when the directory could not be opened; the user has been told,
    // and the program is quitting.
    bool OpenDatabase();
    // What is wrong when a folder the settings name, or the database file,
    // leads out of the folder that holds vt.ini, or that folder is the root
    // folder /; none when nothing is.
    std::optional<QString> outsideDirectory(const FolderItem& databaseFile, QList<FolderItem>& resolved) const;
    QString GetDefaultSortString();
    QString convKey(const QString& first, const QString& second);
    void LoadSettings();
    QString GetFootnotes();
    QString GetNoRecordsFoundString();
    QString Str2Hex(const QString& text);

    // One configuration value: the field of the first record of a select.
    QString readValue(const QString& sql, const QString& field, VCursorPtr* keep = nullptr);
    // The two default sort captions, the first read with `firstSelect`;
    // reports an empty one.
    std::pair<QString, QString> readDefaultSortCaptions(const QString& firstSelect);
    // Reports a failed configuration read in the directory's own words.
    void reportTableFailure(const QString& failure);
    QString setting(const QString& key) const;

    std::shared_ptr<VDatabase> mDatabase;
    QString mDefaultSort;              // the default ORDER BY list
    QHash<QString, QString> mSettings; // the settings file's key/value pairs
    FolderItem mDatabaseFolder;
    QString mDatabaseFile;
    FolderItem mMediaFolder;
    FolderItem mResourceFolder;        // where the settings file was found
    JudgedFolders mDirectoryFolders;   // the three folders, resolved once when the directory was opened
    QString mFootnotes;
    QString mNoRecordsFound;
    VCursorPtr mNoRecordsCursor;
    std::shared_ptr<Blowfish> AppFish; // keyed with the field key at start-up
    FolderItem mDatabaseFilename;
    FolderItem mIniPath;
    VCursorPtr mCursor;
    bool mReportedUnhandled = false;
    bool mQuitting = false;
};
