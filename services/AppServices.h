#pragma once

#include "cipher/Blowfish.h"
#include "engine/VDatabase.h"
#include "platform/FolderItem.h"
#include "platform/JudgedFolders.h"

#include <QString>
#include <memory>

// What the renderer and the search use of the application: the open
// directory, the program-wide cipher, the folders the directory's pages live
// in, the default order and error reporting.
//
// The application object supplies it for the run; tests, tools and the fuzz
// targets supply their own, so that none of these users needs the
// application object or a window.
class AppServices {
public:
    virtual ~AppServices();

    // The open directory; none before it is opened.
    virtual std::shared_ptr<VDatabase> Database() const = 0;
    // The program-wide cipher object; none before it is keyed.
    virtual std::shared_ptr<Blowfish> Cipher() const = 0;
    // The folder in which the settings file was found.
    virtual FolderItem ResourceFolder() const = 0;
    // The folder of the home page and the external pages.
    virtual FolderItem MediaFolder() const = 0;
    // The resource, media and database folders as they were judged when the
    // directory was opened; every question whether a file is the
    // directory's own is asked of them. None before the directory is open.
    virtual JudgedFolders DirectoryFolders() const = 0;
    // The directory's default ORDER BY list; empty when it could not be read.
    virtual QString DefaultSort() const = 0;

    // Shows the text unchanged in a modal message box.
    void ReportError(const QString& message);
    // When the directory has an error pending, reports it as "Database
    // error #<number>: <text>" and answers true; otherwise shows nothing.
    bool IsDatabaseError();
};
