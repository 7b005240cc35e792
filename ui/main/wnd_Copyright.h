#pragma once

#include "ModalWindow.h"

class QPlainTextEdit;

// Shows the directory's copyright text, the file cpyright.txt beside the
// settings file, for reading and scrolling only. The file is read each time
// the window opens, so a changed file shows at once.
class wnd_Copyright : public ModalWindow<wnd_Copyright> {
    Q_OBJECT

public:
    QPlainTextEdit* EditField1() const { return mEditField1; }

    void Event_Open();
    // Fills the text area with the file's text; leaves it empty, silently,
    // when there is no readable file.
    void ReadCopyrightText();

private:
    friend class ModalWindow<wnd_Copyright>;
    wnd_Copyright(WindowServices& services, QWidget* parent);

    void Layout();
    void CreateControls();

    QPlainTextEdit* mEditField1 = nullptr;
};
