// The main window as a window of the application: its menu bar and its one
// instance.
#include "support/AppTestMain.h"

#include "app/MenuBar1.h"
#include "ui/main/wnd_Main.h"

#include <QPointer>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void theMenuBarOutlivesTheWindow()
    {
        const QPointer<MenuBar1> bar(&MenuBar1::Instance());
        for (int window = 0; window < 2; ++window) {
            wnd_Main* main = &wnd_Main::Instance();
            QCOMPARE(main->menuWidget(), bar.data());
            delete main;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(bar);
            QCOMPARE(bar->parent(), nullptr);
        }
    }

    void theAccessorNeverHandsOutAStandIn()
    {
        // Code without a window gets the core's window-less stand-in; the
        // main window's accessor still makes a real window of its own.
        MainWindowServices& standIn = MainWindowServices::Instance();
        wnd_Main& main = wnd_Main::Instance();
        QVERIFY(static_cast<MainWindowServices*>(&main) != &standIn);
        QCOMPARE(&wnd_Main::Instance(), &main);
        delete &main;
        delete &standIn;
    }
};

VT_APP_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
