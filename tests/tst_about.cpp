// The About window: the version it shows, where it stands on the screen, the
// web link's pointer and address, and its life as a modal window.
#include "support/AppTestMain.h"
#include "support/RecordingDialogs.h"

#include "app/CenterWindow.h"
#include "app/Pictures.h"
#include "app/SupportContact.h"
#include "platform/FolderItem.h"
#include "ui/main/wnd_About.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Where the window's content area belongs.
QPoint centredOnMainScreen()
{
    // 693 by 322 is the About window's size, as checked in opensInTheMiddleOfTheMainScreen.
    return CenteredTopLeft(QGuiApplication::primaryScreen()->size(), QSize(693, 322));
}

Qt::CursorShape pointer()
{
    const QCursor* cursor = QApplication::overrideCursor();
    // BitmapCursor stands for "no override", which keeps it apart from the arrow a Leave event
    // sets.
    return cursor ? cursor->shape() : Qt::BitmapCursor;
}

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(12, 8);
    // The event is sent straight to the widget at a point near its top left, so it does not depend
    // on where the window is on screen.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

    QString mBuildVersion;

    // Runs `act` on the modal About window once the event loop has shown
    // it; closes the window instead when it is not the modal one.
    template <typename Act>
    void whenModal(Act act)
    {
        // Queued, so the action runs only once ShowModal's event loop is going. When no About
        // window is modal, the window is closed so that ShowModal returns instead of blocking the
        // test.
        QMetaObject::invokeMethod(
            this,
            [act] {
                if (auto* about = qobject_cast<wnd_About*>(QApplication::activeModalWidget()))
                    act(about);
                else
                    wnd_About::Instance(App::Get()).close();
            },
            Qt::QueuedConnection);
    }

private slots:
    // Keeps the build's version so cleanup can restore it after tests change it.
    void initTestCase() { mBuildVersion = QCoreApplication::applicationVersion(); }

    void cleanup()
    {
        // A failed check leaves its window behind; the next test needs a
        // fresh one.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<wnd_About*>(window))
                delete window;
        }
        QCoreApplication::setApplicationVersion(mBuildVersion);
        App::Get().SetMouseCursor(std::nullopt);
    }

    void versionLosesItsWord_data()
    {
        QTest::addColumn<QString>("shortVersion");
        QTest::addColumn<QString>("shown");
        // Only the first "Version" followed by a blank is removed, whatever its case: "Beta
        // Version 3" becomes "Beta 3", and "Version1.2" is left whole because no blank follows.
        QTest::newRow("word and number") << "Version 1.2" << "1.2";
        QTest::newRow("word in the middle") << "Beta Version 3" << "Beta 3";
        QTest::newRow("word twice, first goes") << "Beta Version 3 Version 4" << "Beta 3 Version 4";
        QTest::newRow("word in small letters") << "version 1.2" << "1.2";
        QTest::newRow("word without its blank") << "Version1.2" << "Version1.2";
        QTest::newRow("no word") << "1.0" << "1.0";
        QTest::newRow("empty") << "" << "";
    }

    void versionLosesItsWord()
    {
        QFETCH(QString, shortVersion);
        QFETCH(QString, shown);
        QCoreApplication::setApplicationVersion(shortVersion);
        wnd_About& about = wnd_About::Instance(App::Get());
        QCOMPARE(App::Get().ShortVersion(), shortVersion);
        QCOMPARE(about.lbl_Version()->text(), shown);
        delete &about;
    }

    void centredTopLeft_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("topLeft");
        // Halves are cut towards zero: (1440-693)/2 = 373.5 gives 373 and (900-322)/2 gives 289;
        // (1024-694)/2 = 165 and (768-322)/2 = 223.
        QTest::newRow("half pixel cut off") << QSize(1440, 900) << QSize(693, 322) << QPoint(373, 289);
        QTest::newRow("exact halves") << QSize(1024, 768) << QSize(694, 322) << QPoint(165, 223);
        // Cut towards zero: -26.5 becomes -26.
        QTest::newRow("larger than the screen") << QSize(640, 200) << QSize(693, 322) << QPoint(-26, -61);
    }

    void centredTopLeft()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CenteredTopLeft(screen, window), topLeft);
    }

    void opensInTheMiddleOfTheMainScreen()
    {
        wnd_About& about = wnd_About::Instance(App::Get());
        QCOMPARE(about.size(), QSize(693, 322));
        QCOMPARE(about.geometry().topLeft(), centredOnMainScreen());
        // Showing it leaves it where it was put.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.geometry().topLeft(), centredOnMainScreen());
        delete &about;
    }

    void pictureWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("pictureFile");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("picture") << true << QSize(380, 160);
        QTest::newRow("no picture") << false << QSize(0, 0);
    }

    void pictureWhenThereIsOne()
    {
        QFETCH(bool, pictureFile);
        QFETCH(QSize, shown);
        QTemporaryDir resources;
        if (pictureFile) {
            QImage picture(380, 160, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            QVERIFY(picture.save(resources.filePath(QStringLiteral("NewAbout.bmp"))));
        }
        // Points the resource folder at the temporary folder and releases the cached pictures, so
        // the window looks for NewAbout.bmp there. Both steps are undone afterwards for the tests
        // that follow.
        FolderItem::OverrideBundleResourceFolder(FolderItem(resources.path()));
        Pictures::Release();
        wnd_About& about = wnd_About::Instance(App::Get());
        QCOMPARE(about.Canvas1()->pixmap().size(), shown);
        delete &about;
        FolderItem::OverrideBundleResourceFolder(FolderItem());
        Pictures::Release();
    }

    void linkShowsTheFingerWhileThePointerIsOverIt()
    {
        wnd_About& about = wnd_About::Instance(App::Get());
        QLabel* link = about.StaticText31();
        // A wait pointer is set first, so that the Enter event has to replace it.
        App::Get().SetMouseCursor(Qt::WaitCursor);

        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), link->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(pointer(), Qt::PointingHandCursor);

        // Moving over it brings the finger back after something else set
        // the pointer.
        App::Get().SetMouseCursor(Qt::IBeamCursor);
        sendMouse(link, QEvent::MouseMove, Qt::NoButton);
        QCOMPARE(pointer(), Qt::PointingHandCursor);

        // Leaving shows the standard arrow, not the pointer from before.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(pointer(), Qt::ArrowCursor);

        // The pointer belongs to the application and stays after the window.
        sendMouse(link, QEvent::MouseMove, Qt::NoButton);
        delete &about;
        QCOMPARE(pointer(), Qt::PointingHandCursor);
    }

    void clickOnTheLinkOpensTheAddress()
    {
        RecordingDialogs dialogs;
        wnd_About& about = wnd_About::Instance(App::Get());
        about.show();
        // A press alone opens the address; no release is sent.
        sendMouse(about.StaticText31(), QEvent::MouseButtonPress, Qt::LeftButton);
        QCOMPARE(dialogs.openedUrls, QStringList{SupportContact::kWebAddress.toString()});
        QVERIFY(about.isVisible());
        // While the window exists, Instance returns that same window.
        QCOMPARE(&wnd_About::Instance(App::Get()), &about);
        QVERIFY(dialogs.messages.isEmpty());
        delete &about;
    }

    // Return presses nothing; Escape closes the window, as it closes any
    // dialog.
    void returnLeavesItOpenEscapeClosesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    }

    void returnLeavesItOpenEscapeClosesIt()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        QPointer<wnd_About> about(&wnd_About::Instance(App::Get()));
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // With focus on the close button, Return would press it if it acted as the default button;
        // the Return row checks that it does not.
        about->closeButton()->setFocus();
        QTest::keyClick(about->closeButton(), Qt::Key(key));
        QCOMPARE(about->isVisible(), !closes);
        // Flushing deferred deletes shows whether closing also destroys the window: the pointer
        // becomes null only when it does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(about.isNull(), closes);
        // Deleting a null pointer does nothing, which covers the Escape row where the window is
        // already gone.
        delete about.data();
    }

    void eachCommandShowsAFreshWindowModally()
    {
        QPointer<wnd_About> first;
        QString firstVersion;
        QCoreApplication::setApplicationVersion(QStringLiteral("Version 2.0"));
        whenModal([&](wnd_About* about) {
            first = about;
            firstVersion = about->lbl_Version()->text();
            about->move(3, 3); // the user drags it aside
            QTest::mouseClick(about->closeButton(), Qt::LeftButton);
        });
        // Blocks until the queued action closes the window.
        wnd_About::Instance(App::Get()).ShowModal();
        QCOMPARE(firstVersion, QStringLiteral("2.0"));
        // Closing through the button destroyed the first window.
        QVERIFY(first.isNull());

        QPointer<wnd_About> second;
        QString secondVersion;
        QPoint secondPlace;
        QCoreApplication::setApplicationVersion(QStringLiteral("Version 2.1"));
        whenModal([&](wnd_About* about) {
            second = about;
            secondVersion = about->lbl_Version()->text();
            secondPlace = about->geometry().topLeft();
            about->close(); // the close box
        });
        wnd_About::Instance(App::Get()).ShowModal();
        QCOMPARE(secondVersion, QStringLiteral("2.1"));
        // The second window opens centred even though the first was moved, so it is a new window
        // and not the old one shown again.
        QCOMPARE(secondPlace, centredOnMainScreen());
        QVERIFY(second.isNull());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

VT_APP_TEST_MAIN(TestAbout)
#include "tst_about.moc"
