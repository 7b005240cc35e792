#pragma once

#include "FolderItem.h"

#include <QString>

class QPrinter;

namespace platform {

// Everything that stops the program to ask the user something, or hands work
// to another program or to the system, goes through this one seam. The
// application installs the windowed implementation; tests install one that
// records what the user would have seen and answers at once.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The plain modal message box; returns when the user has dismissed it.
    virtual void MsgBox(const QString& text) = 0;
    // A modal message dialog with a title; returns when it is dismissed.
    virtual void MessageDialog(const QString& title, const QString& message) = 0;
    // The system's URL opener; false when nothing could open the URL.
    virtual bool OpenURL(const QString& url) = 0;
    // The print dialog for `printer`; true when the user chose to print.
    virtual bool PrintDialog(QPrinter& printer) = 0;
    // Opens the file with the application the system assigns to it; false
    // when nothing could open it.
    virtual bool Launch(const FolderItem& file) = 0;
    // The system's folder for temporary files.
    virtual FolderItem TemporaryFolder() = 0;
    // Makes `text` the system's selection, which a middle click pastes in
    // any program (X's PRIMARY).
    virtual void SetSelection(const QString& text) = 0;

    // The folder for temporary files as the environment names it (TMPDIR,
    // else /tmp), whether it exists or not, so that a failure can name it.
    static FolderItem SystemTemporaryFolder();

    // The implementation in force: the installed one, or one that shows
    // nothing and declines every request when none is installed.
    static Dialogs& instance();
    // Installs `dialogs` (not owned); nullptr goes back to showing nothing.
    static void install(Dialogs* dialogs);
};

} // namespace platform
