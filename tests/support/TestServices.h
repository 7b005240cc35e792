#pragma once

#include "services/WindowServices.h"

// The application's services without an application object: what a test,
// a benchmark or a fuzz target sets here is what the renderer, the search
// and the windows see. Messages go through the dialog seam, as the
// program's do, and the pointer is shown over every window, as the
// program's is.
class TestServices final : public WindowServices {
public:
    std::shared_ptr<VDatabase> mDatabase;
    std::shared_ptr<Blowfish> AppFish;
    FolderItem mResourceFolder;
    FolderItem mMediaFolder;
    // The folders as opening the directory judged them: JudgeFolders()
    // keeps the resource and media folders as they are now.
    JudgedFolders mDirectoryFolders;
    QString mDefaultSort;
    QString mFootnotes;
    QString mShortVersion;

    std::shared_ptr<VDatabase> Database() const override { return mDatabase; }
    std::shared_ptr<Blowfish> Cipher() const override { return AppFish; }
    FolderItem ResourceFolder() const override { return mResourceFolder; }
    FolderItem MediaFolder() const override { return mMediaFolder; }
    JudgedFolders DirectoryFolders() const override { return mDirectoryFolders; }
    QString DefaultSort() const override { return mDefaultSort; }
    QString Footnotes() const override { return mFootnotes; }
    QString ShortVersion() const override { return mShortVersion; }
    void SetMouseCursor(std::optional<Qt::CursorShape> pointer) override;

    // Opens a directory written by the directory builder and keys the cipher
    // with the captions of its two default sort columns, as start-up does.
    // False when the file does not open.
    // Judges the resource and media folders as they are now, as opening the
    // directory does.
    void JudgeFolders() { mDirectoryFolders = JudgedFolders({mResourceFolder, mMediaFolder}); }

    bool OpenDirectory(const QString& path, const QString& defaultSort1, const QString& defaultSort2);
};
