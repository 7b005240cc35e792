#pragma once

#include "ModalWindow.h"

class QLabel;
class QPushButton;

// The About window: the program's picture and version, how to reach
// technical support by telephone and on the web, and the copyright notice.
// Clicking the web address opens it in the user's browser.
class wnd_About : public ModalWindow<wnd_About> {
    Q_OBJECT

public:
    // The controls, by name.
    QLabel* Canvas1() const { return mCanvas1; }
    QLabel* StaticText1() const { return mStaticText1; }
    QLabel* lbl_Version() const { return mlbl_Version; }
    QLabel* StaticText2() const { return mStaticText2; }
    QLabel* lbl_TechnicalSupportNumber() const { return mlbl_TechnicalSupportNumber; }
    QLabel* StaticText3() const { return mStaticText3; }
    QLabel* StaticText4() const { return mStaticText4; }
    QLabel* StaticText31() const { return mStaticText31; }
    QPushButton* closeButton() const { return mcloseButton; }

    void StaticText31_MouseMove(int x, int y);
    void StaticText31_MouseExit();
    bool StaticText31_MouseDown(int x, int y);
    void closeButton_Action();
    void Event_Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ModalWindow<wnd_About>;
    wnd_About(WindowServices& services, QWidget* parent);

    void Layout();
    void CreateControls();
    QLabel* addLabel(const QString& name, const QRect& geometry, const QString& text);

    QLabel* mCanvas1 = nullptr;
    QLabel* mStaticText1 = nullptr;
    QLabel* mlbl_Version = nullptr;
    QLabel* mStaticText2 = nullptr;
    QLabel* mlbl_TechnicalSupportNumber = nullptr;
    QLabel* mStaticText3 = nullptr;
    QLabel* mStaticText4 = nullptr;
    QLabel* mStaticText31 = nullptr;
    QPushButton* mcloseButton = nullptr;
};
