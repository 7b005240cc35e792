/*
 * Informational messages go through the platform dialogs with a fixed title.
 */
#include "WindowServices.h"

#include "platform/Dialogs.h"

void WindowServices::ShowMessage(const QString& message)
{
    platform::Dialogs::instance().MessageDialog(QStringLiteral("Vantorra"), message);
}
