#pragma once

#include <QLabel>

// A one-line label for a text that may be longer than the label is wide (a
// directory's footnote, a search field's name): it shows as much of the
// text as its width holds, and where it cuts the text it ends in "…", so
// that the user sees that more follows. Its text() is what it shows; the
// whole text is kept to be cut again when the label's width or font
// changes.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void SetWholeText(const QString& text);
    const QString& WholeText() const { return mWhole; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString mWhole;
};
