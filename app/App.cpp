/*
 * Sets up the single application object and keeps a file-level pointer to it for Get. The
 * constructor names the program, sets its version and ties Qt's aboutToQuit to Event_Close. Every
 * event Qt delivers passes through notify, which turns an escaping exception into one report and a
 * quit. Quit raises the flag that Quitting reads before asking the event loop to end.
 */
#include "App.h"

#include "platform/Dialogs.h"

#include <QCursor>

namespace {

// Set by the constructor and cleared by the destructor; Get dereferences it unchecked, so Get may
// only be called while an App exists.
App* theApp = nullptr;

const QString kUnexpectedError = QStringLiteral(
    "Vantorra has encountered an unexpected error condition and cannot continue.  Please note what you "
    "were doing when this error occurred and contact Vantorra technical support.");

} // namespace

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
    theApp = this;
    setApplicationName(QStringLiteral("Vantorra"));
    setApplicationVersion(QStringLiteral(VANTORRA_VERSION));
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
    Constructor();
}

App::~App()
{
    theApp = nullptr;
}

App& App::Get()
{
    return *theApp;
}

void App::Constructor()
{
}

void App::ShowDebugMsg(const QString&)
{
}

void App::Quit(int exitCode)
{
    mQuitting = true;
    exit(exitCode);
}

bool App::Event_UnhandledException(const std::exception*)
{
    // Whatever went wrong, the user sees one plain message, never the
    // error's own details, and the program ends.
    if (!mReportedUnhandled) {
        // Set before reporting, so any later call, even one nested inside the report, skips
        // straight to Quit.
        mReportedUnhandled = true;
        ReportError(kUnexpectedError);
    }
    Quit(0);
    return false;
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Event_UnhandledException(&error);
    } catch (...) {
        Event_UnhandledException(nullptr);
    }
    return false;
}

void App::SetMouseCursor(std::optional<Qt::CursorShape> pointer)
{
    if (pointer) {
        // changeOverrideCursor replaces the top entry instead of pushing, so repeated shapes keep
        // the override stack one deep.
        if (overrideCursor())
            changeOverrideCursor(QCursor(*pointer));
        else
            setOverrideCursor(QCursor(*pointer));
    } else {
        // Pops every override on the stack, including ones other code pushed, so the normal cursor
        // shows again.
        while (overrideCursor())
            restoreOverrideCursor();
    }
}

QString App::ShortVersion() const
{
    return applicationVersion();
}
