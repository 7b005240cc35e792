#pragma once

#include <QObject>
#include <QString>

// The system's selection, which a middle click pastes in any program, as the
// web views set it. It holds what the user selected in a page by a gesture of
// their own, as the page's watcher reports it, and nothing a page's script
// selected: the web engine itself makes whatever is selected in the focused
// page the selection, a script's selection made while the user's click lasts
// included, and each such change is taken back at once.
class ViewerSelection final : public QObject {
    Q_OBJECT

public:
    // The one of the run, watching the system's selection from its first use.
    static ViewerSelection& Instance();

    // The user has selected `text` in a page.
    void Offer(const QString& text);

private:
    ViewerSelection();
    void changed();

    QString mOffered; // what the user selected last
    bool mOffering = false;
    bool mHolding = false; // the system's selection is mOffered
};
