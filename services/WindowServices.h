#pragma once

#include "AppServices.h"

#include <QString>
#include <optional>

// What the windows use of the application beyond what the renderer and the
// search use: the footnote under every detail page, the program's version,
// the pointer shown over every window, and the informational message.
class WindowServices : public AppServices {
public:
    // The footnote text shown under every detail page.
    virtual QString Footnotes() const = 0;
    // The application's short version text.
    virtual QString ShortVersion() const = 0;
    // Shows the pointer over every window of the program until another is
    // set; none brings back the standard pointer.
    virtual void SetMouseCursor(std::optional<Qt::CursorShape> pointer) = 0;

    // Shows the message in a modal message dialog titled with the product's
    // name, and returns when the user has dismissed it.
    void ShowMessage(const QString& message);
};
