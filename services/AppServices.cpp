/*
 * Shared reporting for every implementation: messages go to a modal box, and a pending database
 * error is reported through it.
 */
#include "AppServices.h"

#include "platform/Dialogs.h"

AppServices::~AppServices() = default;

void AppServices::ReportError(const QString& message)
{
    platform::Dialogs::instance().MsgBox(message);
}

bool AppServices::IsDatabaseError()
{
    const std::shared_ptr<VDatabase> database = Database();
    // No directory, or error number 0, means nothing is pending.
    if (!database || database->ErrNumber() == 0)
        return false;
    ReportError(QStringLiteral("Database error #") + QString::number(database->ErrNumber()) + QStringLiteral(": ")
                + database->ErrString());
    return true;
}
