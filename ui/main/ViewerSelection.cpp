#include "ViewerSelection.h"

#include "HTMLViewer.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Whether the widget with the keyboard's focus is a web view or inside one:
// the engine sets the selection only for the page the user is working in.
bool focusInAView()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (qobject_cast<HTMLViewer*>(widget))
            return true;
    return false;
}

} // namespace

ViewerSelection& ViewerSelection::Instance()
{
    static auto* selection = new ViewerSelection;
    return *selection;
}

ViewerSelection::ViewerSelection()
    : QObject(QCoreApplication::instance())
{
    // Told while the new selection is being set, before any other program
    // can ask for it.
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this, &ViewerSelection::changed);
}

void ViewerSelection::Offer(const QString& text)
{
    mOffered = text;
    mOffering = true;
    platform::Dialogs::instance().SetSelection(text);
    mOffering = false;
    mHolding = true;
}

void ViewerSelection::changed()
{
    if (mOffering)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program's selection, or the user's in one of the program's
    // text fields.
    if (!clipboard->ownsSelection() || !focusInAView()) {
        mHolding = false;
        return;
    }
    // The engine's: the user's own selection, if it was the system's, comes
    // back; another program's is gone once the program has taken its place,
    // and the selection is left empty.
    if (mHolding)
        Offer(mOffered);
    else
        clipboard->clear(QClipboard::Selection);
}
