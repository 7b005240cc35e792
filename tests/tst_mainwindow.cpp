// The main window on a small directory: its layouts, its result grid, its
// pages and its commands, and every message it shows, through the seam.
#include "support/FileKinds.h"
#include "support/ForwardingServices.h"
#include "support/GridMouse.h"
#include "support/ModalAnswer.h"
#include "support/SqlFixture.h"
#include "support/WindowFixture.h"
#include "support/WindowTestMain.h"

#include "app/Cursors.h"
#include "app/Startup.h"
#include "app/MenuBar1.h"
#include "engine/DatabaseEngine.h"
#include "engine/DirectoryConventions.h"
#include "platform/Strings.h"
#include "render/RenderHTML.h"
#include "tools/DirectoryBuilder.h"
#include "ui/main/AdjustableDataGrid.h"
#include "ui/main/HTMLViewer.h"
#include "ui/main/Toolbar1.h"
#include "ui/main/WindowSplitter.h"
#include "ui/links/LinkPolicy.h"
#include "ui/main/wnd_Main.h"
#include "ui/search/wnd_Search.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kDefaultOrder = QStringLiteral("SELECT * FROM [data] ORDER BY [Data].[_ILast|Name], [Data].[_IFirst|Name]");

// The texts the grid shows in its first column, top to bottom.
QStringList firstColumn(AdjustableDataGrid& grid)
{
    QStringList texts;
    for (int row = 1; row <= grid.Rows(); ++row)
        texts << grid.Row(row).CellText(1);
    return texts;
}

QStringList headers(AdjustableDataGrid& grid)
{
    QStringList texts;
    for (int column = 1; column <= grid.Cols(); ++column)
        texts << grid.HeaderText(column);
    return texts;
}

// A click in the middle of a column's header, as the user sorts by it.
void clickHeader(AdjustableDataGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A click on the scroll bar's track just before its far arrow: the view
// moves on by a page, as the user moves it.
void pageOn(QScrollBar& bar)
{
    const bool across = bar.orientation() == Qt::Horizontal;
    const int arrow = across ? bar.height() : bar.width();
    const QPoint nearTheEnd = across ? QPoint(bar.width() - arrow - 3, bar.height() / 2)
                                     : QPoint(bar.width() / 2, bar.height() - arrow - 3);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, nearTheEnd);
}

QByteArray fileBytes(const FolderItem& file)
{
    QFile f(file.NativePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    WindowFixture mFixture;
    QTemporaryDir& mDir = mFixture.folder;
    RecordingDialogs& mDialogs = mFixture.dialogs;
    App& app = App::Get();
    TestServices& services = mFixture.services;
    std::unique_ptr<QSignalSpy> mLoadsStarted;
    std::unique_ptr<QSignalSpy> mLoadsFinished;

    // Pages load on their own time: waits until `count` pages have loaded
    // since the window opened, then a little more, and says whether no
    // further load began meanwhile. The web engine needs a running event
    // loop to work at its pace, so the waiting runs one.
    bool loaded(int count)
    {
        while (mLoadsFinished->size() < count)
            if (!mLoadsFinished->wait(10000))
                return false;
        RunEventLoop(100);
        return mLoadsStarted->size() == count && mLoadsFinished->size() == count;
    }

    // A fresh window on the fixture's directory (or on what `made` gives),
    // opened as start-up opens it, its content area at the design size.
    wnd_Main& openWindow(const QSize& content = QSize(800, 498), WindowServices* made = nullptr)
    {
        wnd_Main& window = wnd_Main::Instance(made ? *made : services);
        mLoadsStarted = std::make_unique<QSignalSpy>(&window.WebkitMBS1(), &QWebEngineView::loadStarted);
        mLoadsFinished = std::make_unique<QSignalSpy>(&window.WebkitMBS1(), &QWebEngineView::loadFinished);
        window.Event_Open();
        window.showNormal();
        setContentSize(window, content);
        [&] { QVERIFY(loaded(1)); }(); // the home page
        return window;
    }

    void setContentSize(wnd_Main& window, const QSize& content)
    {
        QWidget* area = window.centralWidget();
        for (int attempt = 0; attempt < 3 && area->size() != content; ++attempt) {
            window.resize(window.size() + content - area->size());
            QCoreApplication::processEvents();
        }
        QCOMPARE(area->size(), content);
    }

    // What the temporary folder holds now.
    QStringList temporaryEntries() const
    {
        return QDir(mFixture.temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    static QRect bounds(const QWidget& widget) { return widget.geometry(); }

private slots:
    void initTestCase() { QVERIFY(mFixture.SetUp()); }
    void init() { mFixture.Reset(); }

    void cleanup()
    {
        if (wnd_Main::Exists())
            delete &wnd_Main::Instance(services);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void opensOnTheHomePageUnderItsTitle()
    {
        wnd_Main& window = openWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Fixture Directory"));
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        QVERIFY(!window.WindowSplitter1().isVisibleTo(&window));
        QCOMPARE(window.lbl_Footnotes().text(), QString());
        QVERIFY(!window.lbl_NoOfRecords().isVisibleTo(&window));
        QCOMPARE(window.mCurrentRecordKey, 0);
        QCOMPARE(mDialogs.messages, QStringList());
        QCOMPARE(window.menuWidget(), &MenuBar1::Instance());
    }

    // The window opens maximized as the window system knows it, with its
    // whole frame, title bar and buttons included, on the screen.
    void opensMaximized()
    {
        wnd_Main& window = wnd_Main::Instance(services);
        window.Event_Open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                                         .arg(window.frameGeometry().x())
                                                                         .arg(window.frameGeometry().y())
                                                                         .arg(window.frameGeometry().width())
                                                                         .arg(window.frameGeometry().height())));
        QVERIFY(window.frameGeometry().width() >= screen.width() - 4);
        // Restored, it comes back at its design size, a window the user can
        // move and size again, not one that fills the screen under its title
        // bar.
        QCOMPARE(window.normalGeometry().width(), 800);
        QVERIFY(window.normalGeometry().height() < screen.height());
    }

    void windowTitle_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no AppTitle row")
            << "CREATE TABLE Application (Key TEXT, Value TEXT); INSERT INTO Application VALUES ('Footnote', 'x');"
            << "Vantorra" << QStringList();
        QTest::newRow("empty value")
            << "CREATE TABLE Application (Key TEXT, Value TEXT); INSERT INTO Application VALUES ('AppTitle', '');"
            << "" << QStringList();
        QTest::newRow("no Application table") << "CREATE TABLE Other (x);" << "Vantorra"
                                              << QStringList{QStringLiteral("Database error #1: no such table: Application")};
        // Two million characters: the title shows their beginning.
        QTest::newRow("a long title")
            << "CREATE TABLE Application (Key TEXT, Value TEXT); INSERT INTO Application VALUES "
               "('AppTitle', 'Guild' || replace(hex(zeroblob(1000000)), '0', 'a'));"
            << QStringLiteral("Guild") + QString(995, u'a') + QChar(0x2026) << QStringList();
    }
    void windowTitle()
    {
        QFETCH(QString, sql);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        const QString path = mDir.filePath(QStringLiteral("title.vdb"));
        QVERIFY(writeSqlFixture(path, sql));
        services.mDatabase = std::make_shared<VDatabase>();
        services.mDatabase->Open(FolderItem(path));
        wnd_Main& window = openWindow();
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(mDialogs.messages, messages);
    }

    void gridLayoutArithmetic_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QRect>("splitter");
        QTest::addColumn<QRect>("viewer");
        QTest::newRow("design size") << QSize(800, 498) << QRect(0, 0, 800, 236) << QRect(7, 236, 786, 14)
                                     << QRect(0, 250, 800, 236);
        QTest::newRow("smallest height") << QSize(800, 64) << QRect(0, 0, 800, 19) << QRect(7, 19, 786, 14)
                                         << QRect(0, 33, 800, 19);
        // An odd height: the status bar gets the pixel over.
        QTest::newRow("odd") << QSize(600, 301) << QRect(0, 0, 600, 137) << QRect(7, 137, 586, 14)
                             << QRect(0, 151, 600, 137);
    }
    void gridLayoutArithmetic()
    {
        QFETCH(QSize, content);
        QFETCH(QRect, grid);
        QFETCH(QRect, splitter);
        QFETCH(QRect, viewer);
        wnd_Main& window = openWindow(content);
        window._ViewShowAllEntries_Action();
        QCOMPARE(bounds(window.DataGrid1()), grid);
        QCOMPARE(bounds(window.WindowSplitter1()), splitter);
        QCOMPARE(bounds(window.WebkitMBS1()), viewer);
        const int bar = content.height() - 12;
        QCOMPARE(bounds(window.lbl_Footnotes()), QRect(15, bar, content.width() - 15 - 173, 12));
        QCOMPARE(bounds(window.lbl_NoOfRecords()), QRect(content.width() - 18 - 120, bar, 120, 12));
        QVERIFY(window.lbl_NoOfRecords().fontMetrics().height() <= 12);

        window._ViewHomePage_Action();
        QCOMPARE(bounds(window.WebkitMBS1()), QRect(QPoint(0, 0), content));
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
    }

    // The status bar's text stands whole in its strip: drawn there, it
    // leaves as much ink as drawn with room to spare.
    void statusBarTextIsWhole()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        auto ink = [](QLabel& label, int height) {
            const QSize size(label.width(), height);
            QLabel copy(label.text());
            copy.setFont(label.font());
            copy.setAlignment(label.alignment());
            copy.resize(size);
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            copy.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += 255 - qGray(image.pixel(x, y));
            return sum;
        };
        for (QLabel* label : {&window.lbl_Footnotes(), &window.lbl_NoOfRecords()}) {
            QCOMPARE(label->height(), 12);
            label->setText(QStringLiteral("\u00c5\u00c9 gjpqy (1234)"));
            QVERIFY(ink(*label, 12) > 0);
            QCOMPARE(ink(*label, 12), ink(*label, 40));
        }
    }

    void showAllEntries()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(window.mSQL, kDefaultOrder);
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("5 Record(s)"));
        // The page follows once the rows are painted.
        QTRY_VERIFY(window.lbl_NoOfRecords().isVisibleTo(&window));
        QCOMPARE(window.lbl_Footnotes().text(), DirectoryDisc::kFootnote);
        QCOMPARE(headers(grid), (QStringList{"Last Name", "First Name", "Town", "Phone", "Photo"}));
        QCOMPARE(firstColumn(grid), (QStringList{"Adams", "Baker", "Baker", "Clark", "Dunn"}));
        QCOMPARE(grid.Row(3).CellText(2), QStringLiteral("Cy"));
        QCOMPARE(grid.Row(4).ItemData, 4.0);
        // The first entry's page, written for the viewer.
        QCOMPARE(window.mCurrentRecordKey, 1);
        QCOMPARE(fileBytes(window.PageFile()), window.mCurrentHTML.toUtf8());
        QVERIFY(window.mCurrentHTML.contains(QStringLiteral("<p id=\"town\">Oslo</p>")));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    // A value two million characters long: its cell shows its first
    // thousand characters and an ellipsis, and no more of it is deciphered
    // than the cells show; a short value shows whole.
    void aLongValueShowsItsBeginning()
    {
        directory::DirectoryContent content = DirectoryDisc::Content();
        const QString longName = QStringLiteral("Dunn") + QString(2000000, u'n');
        content.tables[0].columns[0].values[4] = longName;
        const QString path = mDir.filePath(QStringLiteral("long.vdb"));
        if (!QFileInfo::exists(path))
            directory::DirectoryBuilder::Build(content, path);
        services.mDatabase = std::make_shared<VDatabase>();
        services.mDatabase->Open(FolderItem(path));
        // The directory's footnote, under every page, is as long.
        services.mFootnotes = QStringLiteral("Note") + QString(2000000, u'e');
        wnd_Main& window = openWindow();
        const qint64 before = services.AppFish->GroupsDeciphered;
        window._ViewShowAllEntries_Action();
        AdjustableDataGrid& grid = window.DataGrid1();
        grid.viewport()->repaint();
        QCOMPARE(firstColumn(grid), (QStringList{"Adams", "Baker", "Baker", "Clark", longName.left(1000) + QChar(0x2026)}));
        // Every cell of the five rows at most 1008 characters (whole groups
        // of 8), where the long value alone has 250,000 groups.
        const qint64 deciphered = services.AppFish->GroupsDeciphered - before;
        QVERIFY2(deciphered <= 5 * 5 * 126 + 100, qPrintable(QString::number(deciphered)));
        QTRY_VERIFY(!window.lbl_Footnotes().text().isEmpty());
        // The label cuts its first thousand characters again, to its width.
        QCOMPARE(window.lbl_Footnotes().WholeText(), services.mFootnotes.left(1000) + QChar(0x2026));
        const QString shown = window.lbl_Footnotes().text();
        QVERIFY2(shown.size() > 1 && shown.endsWith(QChar(0x2026)) && services.mFootnotes.startsWith(shown.chopped(1)),
                 qPrintable(shown));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void columnWidths()
    {
        // Declared lengths 30, 1 and 21, a column of another type, and a
        // length no cell shows (it is as wide as the longest cell shown).
        const QString path = mDir.filePath(QStringLiteral("widths.vdb"));
        QVERIFY(writeSqlFixture(path, QStringLiteral("CREATE TABLE data (_IKEY INTEGER, City VARCHAR(30), Name VARCHAR(1), "
                                                     "Street VARCHAR(21), Count INTEGER, Notes VARCHAR(2000000000), _ICity INTEGER);"
                                                     "INSERT INTO data VALUES (1, '', '', '', '', '', 1), (2, '', '', '', '', '', 2);")));
        services.mDatabase = std::make_shared<VDatabase>();
        services.mDatabase->Open(FolderItem(path));
        wnd_Main& window = openWindow();
        window.DataGrid1().resize(400, 100); // too narrow to spread into
        QVERIFY(window.DoSearch(QStringLiteral("SELECT * FROM data")));
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(headers(grid), (QStringList{"City", "Name", "Street", "Count", "Notes"}));
        const QList<int> widths{grid.ColumnWidth(1), grid.ColumnWidth(2), grid.ColumnWidth(3), grid.ColumnWidth(4),
                                grid.ColumnWidth(5)};
        // The longest cell shown would take 2550 pixels: the column opens as
        // wide as the view.
        const int view = grid.ViewportWidth();
        QVERIFY2(view > 300 && view < 400, qPrintable(QString::number(view)));
        QCOMPARE(widths, (QList<int>{125, 60, 102, 90, view}));
        QCOMPARE(grid.Row(2).ItemData, 2.0);
    }

    // A value as long as a paragraph where the window shows a line of it:
    // a cell, the footnote, the search window's field label and its list of
    // choices. A label shows what its width holds, cut with an ellipsis; a
    // column opens no wider than the view, the next column in sight beside
    // it; the list of choices opens no wider than the search window.
    void longValuesOnScreen_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a short value, whole") << 12 << false;
        QTest::newRow("1,000 characters") << 1000 << true;
        QTest::newRow("5,000 characters") << 5000 << true;
    }
    void longValuesOnScreen()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        const QString value = QStringLiteral("Dunn") + QString(length - 4, u'n');
        const QString path = mDir.filePath(QStringLiteral("long-%1.vdb").arg(length));
        if (!QFileInfo::exists(path)) {
            directory::DirectoryContent content = DirectoryDisc::Content();
            content.tables[0].columns[0].values[4] = value;
            content.searchFields[0].display = value;
            content.helpers[0].choices[1].first = value;
            directory::DirectoryBuilder::Build(content, path);
        }
        services.mDatabase = std::make_shared<VDatabase>();
        services.mDatabase->Open(FolderItem(path));
        services.mFootnotes = value;
        const QChar ellipsis(0x2026);
        // What a label shows: one line within its width, cut where it says so.
        auto shows = [&](const QLabel& label, const QString& whole) {
            const QString text = label.text();
            QVERIFY2(label.fontMetrics().horizontalAdvance(text) <= label.contentsRect().width(), qPrintable(text));
            if (cut) {
                QVERIFY2(text.endsWith(ellipsis), qPrintable(text));
                QVERIFY(whole.startsWith(text.chopped(1)));
            } else {
                QCOMPARE(text, whole);
            }
        };

        wnd_Main& window = openWindow();
        Toolbar1& toolbar = window.Toolbar11();
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
        AdjustableDataGrid& grid = window.DataGrid1();
        QTRY_VERIFY(grid.isVisible());
        QCOMPARE(grid.Row(5).CellText(1), platform::ShownText(value));
        const int view = grid.viewport()->width();
        QVERIFY(grid.ColumnWidth(1) <= view);
        // The first name stands in sight beside the last name.
        QVERIFY(grid.columnViewportPosition(1) < view);
        // Sized for its cells, the column would have been 2550 pixels wide.
        QVERIFY(grid.ColumnWidth(1) < 2550);
        QTRY_VERIFY(!window.lbl_Footnotes().text().isEmpty());
        shows(window.lbl_Footnotes(), value);

        // What the search window shows, taken while it is open; the window
        // is closed whatever it shows.
        QString label, labelWhole;
        int labelRoom = 0, popupWidth = 0, popupBound = 0, buttonWidth = 0, widestChoice = 0;
        bool popupClosed = false;
        AnswerNextModal([&](QWidget* modal) {
            auto* search = qobject_cast<wnd_Search*>(modal);
            if (search) {
                QListWidget* fields = search->lst_SearchOptions;
                QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(0)).center());
                label = search->lbl_SearchField->text();
                labelWhole = search->lbl_SearchField->WholeText();
                labelRoom = search->lbl_SearchField->contentsRect().width()
                    - search->lbl_SearchField->fontMetrics().horizontalAdvance(label);
                // The field of choices: its list as the user opens it.
                QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(2)).center());
                QComboBox* choices = search->pop_SearchValue;
                QTest::mouseClick(choices, Qt::LeftButton);
                QWidget* popup = choices->view()->window();
                if (QTest::qWaitFor([popup] { return popup->isVisible(); }, 30000)) {
                    popupWidth = popup->width();
                    popupBound = std::min(search->width(), choices->screen()->availableGeometry().width() - 1);
                    buttonWidth = choices->width();
                    for (int row = 0; row < choices->count(); ++row)
                        widestChoice = std::max(widestChoice, choices->view()->fontMetrics().horizontalAdvance(choices->itemText(row)));
                    QTest::keyClick(choices->view(), Qt::Key_Escape);
                    popupClosed = QTest::qWaitFor([popup] { return !popup->isVisible(); }, 30000);
                }
            }
            modal->close();
        });
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ToolItem3), Qt::LeftButton);
        QCOMPARE(labelWhole, platform::ShownText(value) + QStringLiteral(" ="));
        QVERIFY2(labelRoom >= 0, qPrintable(label));
        if (cut) {
            QVERIFY2(label.endsWith(ellipsis), qPrintable(label));
            QVERIFY(labelWhole.startsWith(label.chopped(1)));
        } else {
            QCOMPARE(label, labelWhole);
        }
        QVERIFY(popupWidth > 0);
        QVERIFY(popupClosed);
        QVERIFY2(popupWidth <= popupBound, qPrintable(QStringLiteral("%1 > %2").arg(popupWidth).arg(popupBound)));
        QVERIFY(popupWidth >= buttonWidth);
        // A long choice is cut to the list's width.
        QCOMPARE(widestChoice > popupWidth, cut);
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void spareWidthIsSpread()
    {
        wnd_Main& window = openWindow();
        AdjustableDataGrid& grid = window.DataGrid1();
        grid.resize(500, 200);
        grid.Cols(3);
        grid.ColumnWidth(1, 90);
        grid.ColumnWidth(2, 125);
        grid.ColumnWidth(3, 125);
        QMetaObject::invokeMethod(&window, [&window] { window.ResizeGridColumns(); });
        QCOMPARE((QList<int>{grid.ColumnWidth(1), grid.ColumnWidth(2), grid.ColumnWidth(3)}), (QList<int>{143, 178, 178}));
        // Columns already as wide as the grid keep their widths.
        QMetaObject::invokeMethod(&window, [&window] { window.ResizeGridColumns(); });
        QCOMPARE(grid.ColumnWidth(1), 143);
        grid.Cols(1);
        QMetaObject::invokeMethod(&window, [&window] { window.ResizeGridColumns(); });
        QCOMPARE(grid.ColumnWidth(1), 500);
    }

    void headerClicksSort_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("towns");
        QTest::newRow("first click sorts by the column")
            << kDefaultOrder << QList<int>{3} << "SELECT * FROM [data] ORDER BY [_ITown]"
            << QStringList{"Lima", "Lima", "Oslo", "Oslo", "Rome"};
        QTest::newRow("second click sorts down")
            << kDefaultOrder << QList<int>{3, 3} << "SELECT * FROM [data] ORDER BY [_ITown] DESC"
            << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
        QTest::newRow("third click sorts up again")
            << kDefaultOrder << QList<int>{3, 3, 3} << "SELECT * FROM [data] ORDER BY [_ITown]"
            << QStringList{"Lima", "Lima", "Oslo", "Oslo", "Rome"};
        QTest::newRow("a blank becomes a bar")
            << kDefaultOrder << QList<int>{3, 2} << "SELECT * FROM [data] ORDER BY [_IFirst|Name]"
            << QStringList{"Oslo", "Lima", "Oslo", "Rome", "Lima"};
        QTest::newRow("already ending in the clause")
            << "SELECT * FROM [data] ORDER BY [_ITown]" << QList<int>{3}
            << "SELECT * FROM [data] ORDER BY [_ITown] DESC" << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
        QTest::newRow("no ORDER BY runs the same statement")
            << "SELECT * FROM [data]" << QList<int>{3} << "SELECT * FROM [data]"
            << QStringList{"Oslo", "Lima", "Oslo", "Rome", "Lima"};
        QTest::newRow("ORDER BY inside a bracketed name is a name")
            << "SELECT [data].*, 1 AS [a ORDER BY b] FROM [data] ORDER BY [_ITown]" << QList<int>{3}
            << "SELECT [data].*, 1 AS [a ORDER BY b] FROM [data] ORDER BY [_ITown] DESC"
            << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
        // Quoted, the words are a text or a name, whichever quote holds them,
        // and so is any bracket or other quote inside.
        QTest::newRow("ORDER BY inside a quoted text is a text")
            << "SELECT [data].*, 'a ORDER BY b' AS [c] FROM [data] ORDER BY [_ITown]" << QList<int>{3}
            << "SELECT [data].*, 'a ORDER BY b' AS [c] FROM [data] ORDER BY [_ITown] DESC"
            << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
        QTest::newRow("ORDER BY inside a double-quoted name is a name")
            << "SELECT [data].*, 1 AS \"a [ORDER BY' b\" FROM [data] ORDER BY [_ITown]" << QList<int>{3}
            << "SELECT [data].*, 1 AS \"a [ORDER BY' b\" FROM [data] ORDER BY [_ITown] DESC"
            << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
        QTest::newRow("ORDER BY inside a back-quoted name is a name")
            << "SELECT [data].*, 1 AS `a \"ORDER BY b` FROM [data] ORDER BY [_ITown]" << QList<int>{3}
            << "SELECT [data].*, 1 AS `a \"ORDER BY b` FROM [data] ORDER BY [_ITown] DESC"
            << QStringList{"Rome", "Oslo", "Oslo", "Lima", "Lima"};
    }
    void headerClicksSort()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, sql);
        QFETCH(QStringList, towns);
        wnd_Main& window = openWindow();
        MenuBar1::Instance().Item(QStringLiteral("ViewShowAllEntries"))->trigger();
        QVERIFY(window.DoSearch(start));
        for (int column : clicks)
            clickHeader(window.DataGrid1(), column);
        QCOMPARE(window.mSQL, sql);
        QStringList shown;
        for (int row = 1; row <= 5; ++row)
            shown << window.DataGrid1().Row(row).CellText(3);
        QCOMPARE(shown, towns);
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void aHeaderClickOnOneRecordDoesNothing()
    {
        wnd_Main& window = openWindow();
        const QString one = QStringLiteral("SELECT * FROM [data] WHERE [_IKEY] = 4 ORDER BY [_ITown]");
        QVERIFY(window.DoSearch(one));
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("1 Record(s)"));
        window.DataGrid1_ColumnHeaderClick(1);
        QCOMPARE(window.mSQL, one);
        // Before any query, a click does nothing either.
        delete &window;
        wnd_Main& fresh = openWindow();
        fresh.DataGrid1_ColumnHeaderClick(1);
        QCOMPARE(fresh.mSQL, QString());
    }

    void aFailedOrEmptyQueryLeavesTheGrid_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("failed") << "SELECT * FROM [nowhere]" << QStringList{"Error retrieving search results."}
                                << QStringList();
        QTest::newRow("nothing found") << "SELECT * FROM [data] WHERE [_IKEY] = 99" << QStringList()
                                       << QStringList{"Vantorra|No results were found.  Please try another search."};
    }
    void aFailedOrEmptyQueryLeavesTheGrid()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, dialogs);
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(grid.Row(2).CellText(1), QStringLiteral("Baker"));
        QVERIFY(!window.DoSearch(sql));
        QCOMPARE(mDialogs.messages, messages);
        QCOMPARE(mDialogs.dialogs, dialogs);
        // The wait pointer is gone before the message comes up.
        QCOMPARE(mDialogs.pointers, QList<Qt::CursorShape>{Qt::ArrowCursor});
        // The result shown stays the current one, its statement with it.
        QCOMPARE(window.mSQL, kDefaultOrder);
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("5 Record(s)"));
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(headers(grid), (QStringList{"Last Name", "First Name", "Town", "Phone", "Photo"}));
        QCOMPARE(firstColumn(grid), (QStringList{"Adams", "Baker", "Baker", "Clark", "Dunn"}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // All entries of a directory too long for the rows to be fetched at
    // once, then a search that finds nothing or fails, answered and left
    // with Escape: the list shown stays the current result. The rows not
    // seen yet still come, the count stays, Ctrl+End goes to the last
    // entry, and a header click sorts that list.
    void aSearchThatFindsNothingKeepsTheList_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("finds nothing")
            << 0 << "Nobody" << QStringList()
            << QStringList{"Vantorra|No results were found.  Please try another search."};
        // The directory's search table names a table it does not hold: the
        // rank finder cannot begin, and the statement fails.
        QTest::newRow("fails")
            << 1 << "555" << QStringList{QStringLiteral("Database error while beginning a search of the directory!  Make sure the Vantorra CD is in the CD-Rom Drive.")
                                         + platform::EndOfLine() + QStringLiteral(" If the problem persists, re-install the Vantorra program, or read Help for information on technical support.")
                                         + platform::EndOfLine() + QStringLiteral("(Error Number 1)"),
                                         QStringLiteral("Error retrieving search results.")}
            << QStringList();
    }
    void aSearchThatFindsNothingKeepsTheList()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, dialogs);
        // Entries 1 to 2000: last names rise with the key, first names fall.
        constexpr int kEntries = 2000;
        const QString path = mDir.filePath(QStringLiteral("members-%1.vdb").arg(kEntries));
        if (!QFileInfo::exists(path)) {
            directory::DirectoryContent content = DirectoryDisc::Content();
            directory::BuildTable data{QStringLiteral("DATA"), true, {}, {}};
            directory::BuildColumn last{QStringLiteral("Last Name"), true, {}};
            directory::BuildColumn first{QStringLiteral("First Name"), true, {}};
            directory::BuildColumn phone{QStringLiteral("Phone"), true, {}};
            // The page's fields.
            directory::BuildColumn town{QStringLiteral("Town"), false, {}};
            directory::BuildColumn photo{QStringLiteral("Photo"), false, {}};
            for (int key = 1; key <= kEntries; ++key) {
                data.keys.push_back(key);
                last.values << QStringLiteral("Member %1").arg(key, 4, 10, QLatin1Char('0'));
                first.values << QStringLiteral("First %1").arg(kEntries + 1 - key, 4, 10, QLatin1Char('0'));
                phone.values << QStringLiteral("555 %1").arg(key, 4, 10, QLatin1Char('0'));
                town.values << QStringLiteral("Oslo");
                photo.values << QString();
            }
            data.columns = {last, first, phone, town, photo};
            content.tables = {data};
            content.searchFields = {
                {QStringLiteral("Last Name"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Last Name"), {}},
                {QStringLiteral("Phone"), QStringLiteral("EDIT"), QStringLiteral("DATA"), QStringLiteral("Phone"), {}},
            };
            content.helpers.clear();
            directory::DirectoryBuilder::Build(content, path);
            // The disc's search table sends the Phone field to a table the
            // directory does not hold.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            const int updated = sqlite3_exec(db, "UPDATE [QSearch] SET [Table] = 'Gone' WHERE [Display] = 'Phone'",
                                             nullptr, nullptr, nullptr);
            QCOMPARE(sqlite3_changes(db), 1);
            sqlite3_close(db);
            QCOMPARE(updated, SQLITE_OK);
        }
        services.mDatabase = std::make_shared<VDatabase>();
        services.mDatabase->Open(FolderItem(path));

        wnd_Main& window = openWindow();
        AdjustableDataGrid& grid = window.DataGrid1();
        int fetched = 0;
        connect(&grid, &DataGrid::RequestRowData, this, [&fetched] { ++fetched; });
        Toolbar1& toolbar = window.Toolbar11();
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fetched > 0, 30000);
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("2000 Record(s)"));
        const QString allEntries = window.mSQL;
        QCOMPARE(allEntries, kDefaultOrder);
        QVERIFY2(fetched < kEntries / 2, qPrintable(QString::number(fetched)));

        bool answered = false;
        AnswerNextModal([&](QWidget* modal) {
            auto* search = qobject_cast<wnd_Search*>(modal);
            QVERIFY(search);
            QListWidget* fields = search->lst_SearchOptions;
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(field)).center());
            QTest::mouseClick(search->txt_SearchValue, Qt::LeftButton);
            QTest::keyClicks(search->txt_SearchValue, value);
            QTest::keyClick(search->txt_SearchValue, Qt::Key_Return); // "Add To Search", the default button
            QCOMPARE(search->lst_SearchCriteria->count(), 1);
            QTest::mouseClick(search->btn_Search, Qt::LeftButton);
            // Nothing to show: the window stays, and the user leaves it.
            QVERIFY(search->isVisible());
            QTest::keyClick(search->focusWidget() ? search->focusWidget() : search, Qt::Key_Escape);
            answered = true;
        });
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ToolItem3), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(mDialogs.messages, messages);
        QCOMPARE(mDialogs.dialogs, dialogs);

        // The list shown is the current result still.
        QCOMPARE(window.mSQL, allEntries);
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("2000 Record(s)"));
        QCOMPARE(grid.Rows(), kEntries);
        QAbstractItemModel& rows = *grid.model();
        for (const int row : {1, kEntries / 2, kEntries - 1, kEntries})
            QCOMPARE(rows.index(row - 1, 0).data().toString(), QStringLiteral("Member %1").arg(row, 4, 10, QLatin1Char('0')));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(grid.FirstSelectedRow(), kEntries, 30000);
        QCOMPARE(window.mCurrentRecordKey, kEntries);
        QCOMPARE(rows.index(kEntries - 1, 1).data().toString(), QStringLiteral("First 0001"));

        // A click on First Name sorts the list shown: the last entry first.
        clickHeader(grid, 2);
        QCOMPARE(window.mSQL, QStringLiteral("SELECT * FROM [data] ORDER BY [_IFirst|Name]"));
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("2000 Record(s)"));
        QCOMPARE(rows.index(0, 0).data().toString(), QStringLiteral("Member 2000"));
        QCOMPARE(rows.index(kEntries - 1, 0).data().toString(), QStringLiteral("Member 0001"));
        QCOMPARE(mDialogs.messages, messages);
        QCOMPARE(mDialogs.dialogs, dialogs);
    }

    // When the engine reports an error after a statement that found its
    // records, the count is shown, the error reported, the grid kept as it
    // was, and the search counts as found.
    void anEngineErrorAfterTheRecordsKeepsTheGrid()
    {
        // The directory as the window reaches it, with the engine's error
        // pending once the next statement has run.
        class ErrorAfterTheQuery final : public ForwardingServices {
        public:
            using ForwardingServices::ForwardingServices;
            std::shared_ptr<VDatabase> Database() const override
            {
                if (armed && ++asked == 2) {
                    armed = false;
                    return failed;
                }
                return mInner.Database();
            }
            std::shared_ptr<VDatabase> failed;
            mutable bool armed = false;
            mutable int asked = 0;
        } services(mFixture.services);
        services.failed = std::make_shared<VDatabase>();
        services.failed->Open(FolderItem(mFixture.disc->database));
        QVERIFY(!services.failed->SqlSelect(QStringLiteral("SELECT * FROM [nowhere]")));

        wnd_Main& window = openWindow(QSize(800, 498), &services);
        window._ViewShowAllEntries_Action();
        services.armed = true;
        QVERIFY(window.DoSearch(QStringLiteral("SELECT * FROM [data] WHERE [_IKEY] <= 2 ORDER BY [_ITown]")));
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("2 Record(s)"));
        QCOMPARE(mDialogs.messages, QStringList{QStringLiteral("Database error #1: no such table: nowhere")});
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(firstColumn(grid), (QStringList{"Adams", "Baker", "Baker", "Clark", "Dunn"}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void selectingARowShowsItsEntry()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        QVERIFY(loaded(2));
        window.DataGrid1().selectRow(3); // the fourth row: Clark, key 4
        QCOMPARE(window.mCurrentRecordKey, 4);
        QVERIFY(window.mCurrentHTML.contains(QStringLiteral("<BODY oncontextmenu=\"return false\" class=\"entry\">")));
        QVERIFY(window.mCurrentHTML.contains(QStringLiteral("Rome")));
        // The window keeps the page's rendered sections for printing.
        QVERIFY(window.PrintString.startsWith(QStringLiteral("Clark<p id=\"town\">Rome</p>")));
        QCOMPARE(fileBytes(window.PageFile()), window.mCurrentHTML.toUtf8());
        QVERIFY(loaded(3));

        // A resize in the grid layout shows the same entry again, and puts
        // the splitter back in the middle.
        window.WindowSplitter1().move(7, 100);
        setContentSize(window, QSize(700, 400));
        QVERIFY(loaded(4));
        QCOMPARE(window.mCurrentRecordKey, 4);
        QCOMPARE(window.WindowSplitter1().y(), (400 - 14 - 12) / 2);
    }

    // After the user has been in the page, a click on a row gives the
    // keyboard to the grid: the arrow keys move the selection, not the page.
    void aClickOnARowTakesTheKeyboard()
    {
        wnd_Main& window = openWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window._ViewShowAllEntries_Action();
        QVERIFY(loaded(2));
        QWidget* page = window.WebkitMBS1().focusProxy();
        QVERIFY(page);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), page);
        AdjustableDataGrid& grid = window.DataGrid1();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 0)).center());
        QCOMPARE(QApplication::focusWidget(), &grid);
        QCOMPARE(window.mCurrentRecordKey, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grid.FirstSelectedRow(), 3);
        QCOMPARE(window.mCurrentRecordKey, 3);
    }

    // A new result shows its own first entry, whichever row of the result
    // before was selected.
    void aNewResultShowsItsFirstEntry()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        QVERIFY(loaded(2));
        AdjustableDataGrid& grid = window.DataGrid1();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 0)).center());
        QCOMPARE(window.mCurrentRecordKey, 4);
        QVERIFY(loaded(3));
        clickHeader(grid, 3); // by town: Lima (Bob, key 2) first
        QCOMPARE(window.mCurrentRecordKey, 0);
        setContentSize(window, QSize(780, 480));
        QVERIFY(loaded(4));
        QCOMPARE(window.mCurrentRecordKey, 2);
        QVERIFY(window.mCurrentHTML.contains(QStringLiteral("<p id=\"town\">Lima</p>")));
    }

    // Home, however asked for while the grid has the keyboard and no row is
    // selected, shows the home page at once and nothing after it; the grid
    // is left with no row selected.
    void homeWhileTheGridHasTheKeyboard_data()
    {
        QTest::addColumn<bool>("afterARowClick");
        QTest::addColumn<QString>("how");
        for (const char* how : {"toolbar", "menu", "shortcut"}) {
            QTest::addRow("after a header click, by %s", how) << false << QString::fromLatin1(how);
            QTest::addRow("after a row click and a new result, by %s", how) << true << QString::fromLatin1(how);
        }
    }
    void homeWhileTheGridHasTheKeyboard()
    {
        QFETCH(bool, afterARowClick);
        QFETCH(QString, how);
        wnd_Main& window = openWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Toolbar1& toolbar = window.Toolbar11();
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
        QVERIFY(loaded(2));
        AdjustableDataGrid& grid = window.DataGrid1();
        int pages = 2;
        if (afterARowClick) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 0)).center());
            QVERIFY(loaded(++pages));
            QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
            QVERIFY(loaded(++pages));
        } else {
            clickHeader(grid, 3);
        }
        QCOMPARE(QApplication::focusWidget(), &grid);
        QCOMPARE(grid.FirstSelectedRow(), -1);

        if (how == QLatin1String("toolbar")) {
            QTest::mouseClick(toolbar.widgetForAction(toolbar.ToolItem2), Qt::LeftButton);
        } else if (how == QLatin1String("menu")) {
            QMenuBar* bar = window.menuBar();
            QMenu* view = MenuBar1::Instance().Menu(QStringLiteral("DirectoryMenu"));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
            QTRY_VERIFY(view->isVisible());
            QAction* home = MenuBar1::Instance().Item(QStringLiteral("ViewHomePage"));
            QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(home).center());
        } else {
            QTest::keyClick(&grid, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QVERIFY(loaded(++pages));
        QCOMPARE(window.WebkitMBS1().url(), QUrl::fromLocalFile(mFixture.disc->media.Child(QStringLiteral("home.htm")).NativePath()));
        QVERIFY(!grid.isVisibleTo(&window));
        QCOMPARE(grid.FirstSelectedRow(), -1);
    }

    // Only the first grid layout spreads the columns over the grid: a later
    // layout keeps the widths the user dragged.
    void onlyTheFirstLayoutSpreadsTheColumns()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        AdjustableDataGrid& grid = window.DataGrid1();
        const int spread = grid.ColumnWidth(1);
        const QPoint boundary(spread - 2, 8);
        hover(grid, boundary);
        {
            Gesture drag(grid, boundary);
            drag.dragTo(boundary - QPoint(30, 0));
            drag.release(boundary - QPoint(30, 0));
        }
        QCOMPARE(grid.ColumnWidth(1), spread - 30);
        setContentSize(window, QSize(900, 498));
        RunEventLoop(2 * wnd_Main::kResizeSettleMilliseconds);
        QCOMPARE(grid.width(), 900);
        QCOMPARE(grid.ColumnWidth(1), spread - 30);
    }

    // Print from the menu, by its shortcut: the print dialog comes, and
    // declined, prints nothing.
    void printFromTheMenu()
    {
        wnd_Main& window = openWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        mDialogs.printAnswers = {false};
        QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        QCOMPARE(mDialogs.printDialogs, 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!window.WebkitMBS1().IsPrinting());
    }

    void resizingLaysOutOnceWhenTheUserLetsGo()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        QVERIFY(loaded(2));
        const QString page = window.mCurrentHTML;
        window.mCurrentHTML.clear();
        for (int step = 0; step < 10; ++step) {
            window.resize(window.size() + QSize(5, 3));
            QCoreApplication::processEvents();
        }
        QCOMPARE(window.mCurrentHTML, QString());
        RunEventLoop(2 * wnd_Main::kResizeSettleMilliseconds);
        QCOMPARE(window.mCurrentHTML, page);
        QVERIFY(loaded(3));
        QCOMPARE(window.DataGrid1().width(), window.centralWidget()->width());
    }

    void detailPageBodyTag_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("page");
        const QString city = QStringLiteral("<UL><IF><DATA><[DATA].[Town]></DATA></IF></UL>");
        QTest::newRow("body with attributes") << "<html><Body class=\"a\">" + city + "</HTML>"
                                              << "<html><Body oncontextmenu=\"return false\" class=\"a\">Oslo</HTML>";
        QTest::newRow("bare body") << "<body>" + city + "</HTML>" << "<body oncontextmenu=\"return false\">Oslo</HTML>";
        QTest::newRow("first of two") << "<BODY><BODY>" + city + "</HTML>"
                                      << "<BODY oncontextmenu=\"return false\"><BODY>Oslo</HTML>";
        QTest::newRow("no body") << "<p>" + city + "</HTML>" << "<p>Oslo</HTML>";
    }
    void detailPageBodyTag()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, page);
        const FolderItem templateFile = mFixture.disc->resources.Child(QStringLiteral("DynTemplate.det"));
        const QByteArray original = fileBytes(templateFile);
        QFile file(templateFile.NativePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(templateText.toUtf8());
        file.close();
        wnd_Main& window = openWindow();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(original);
        file.close();
        window.ShowDetailPage(1);
        QCOMPARE(window.mCurrentHTML, page);
        QCOMPARE(fileBytes(window.PageFile()), page.toUtf8());
    }

    void aKeyOfZeroOrBelowShowsNothing()
    {
        wnd_Main& window = openWindow();
        window.ShowDetailPage(2);
        QVERIFY(loaded(2));
        const QString shown = window.mCurrentHTML;
        window.ShowHomePage();
        QVERIFY(loaded(3));
        for (const qint32 key : {0, -5})
            window.ShowDetailPage(key);
        QCOMPARE(window.mCurrentHTML, shown);
        QCOMPARE(window.lbl_Footnotes().text(), QString());
        QVERIFY(!window.lbl_NoOfRecords().isVisibleTo(&window));
        QVERIFY(loaded(3));
    }

    // The page file's folder is made afresh for each run, shut to everyone
    // else, and goes at the end of the run; a folder left under the name
    // earlier runs used, open to a group, with a file of the user's, is
    // none of the program's business.
    void thePageFileIsInAFolderOfTheRunsOwn()
    {
        const QDir temporary(mFixture.temporary.path());
        const QString earlier = temporary.filePath(QStringLiteral("Vantorra-") + QString::number(::getuid()));
        QVERIFY(QDir().mkdir(earlier));
        const auto removeEarlier = qScopeGuard([earlier] { QDir(earlier).removeRecursively(); });
        QVERIFY(::chmod(earlier.toLocal8Bit().constData(), 0775) == 0);
        QVERIFY(makeItem(earlier + QStringLiteral("/notes.txt"), QStringLiteral("file"), "mine"));
        const auto earlierUntouched = [&] {
            struct stat info {};
            QCOMPARE(::lstat(earlier.toLocal8Bit().constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 07777), 0775);
            QCOMPARE(QDir(earlier).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                     QStringList{QStringLiteral("notes.txt")});
            QCOMPARE(fileBytes(FolderItem(earlier + QStringLiteral("/notes.txt"))), QByteArray("mine"));
        };

        QStringList made;
        for (int run = 1; run <= 2; ++run) {
            wnd_Main& window = openWindow();
            window.ShowDetailPage(run);
            QVERIFY(loaded(2));
            QVERIFY(mLoadsFinished->last().at(0).toBool());
            earlierUntouched();
            const QStringList entries = temporaryEntries();
            QCOMPARE(entries.size(), 2);
            const QString folder = entries.at(entries.at(0) == QFileInfo(earlier).fileName() ? 1 : 0);
            QVERIFY2(!made.contains(folder), qPrintable(folder));
            made << folder;
            const QString path = temporary.filePath(folder);
            struct stat info {};
            QCOMPARE(::lstat(path.toLocal8Bit().constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(int(info.st_mode & 07777), 0700);
            QCOMPARE(fileBytes(FolderItem(path + QStringLiteral("/vt.dat"))), window.mCurrentHTML.toUtf8());

            // The end of the run: the window goes, and the folder with it.
            delete &window;
            QCOMPARE(temporaryEntries(), QStringList{QFileInfo(earlier).fileName()});
            earlierUntouched();
        }
    }

    // The program's end as the program ends: its event loop returns, the
    // window goes, and the page file's folder with it.
    void theRunsFolderGoesWhenTheProgramEnds()
    {
        FolderItem::OverrideBundleResourceFolder(
            FolderItem(QStringLiteral(VANTORRA_DISC_DIR "/Vantorra.app/Contents/Resources")));
        const auto restore = qScopeGuard([] { FolderItem::OverrideBundleResourceFolder(FolderItem()); });
        QStringList whileRunning;
        QTimer user;
        user.callOnTimeout([&] {
            if (!wnd_Main::Exists() || !wnd_Main::Instance(app).isVisible())
                return;
            user.stop();
            wnd_Main::Instance(app).ShowDetailPage(1);
            whileRunning = temporaryEntries();
            QCoreApplication::exit(0);
        });
        user.start(10);
        const int exitCode = ::RunEventLoop(app, [](WindowServices& made) {
            return std::unique_ptr<DefaultView>(&wnd_Main::Instance(made));
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(mDialogs.messages, QStringList());
        QCOMPARE(whileRunning.size(), 1);
        QVERIFY(!wnd_Main::Exists());
        QCOMPARE(temporaryEntries(), QStringList());
    }

    // Someone who may rename entries of the temporary folder swaps the
    // page file's folder for a link to a folder of his choice that holds a
    // vt.dat: the page still goes into the folder the run made and is shown
    // from there, and the other vt.dat stays as it was.
    void aSwappedFolderTakesNoPage()
    {
        wnd_Main& window = openWindow();
        window.ShowDetailPage(1);
        QVERIFY(loaded(2));
        QCOMPARE(temporaryEntries().size(), 1);
        const QString folder = QDir(mFixture.temporary.path()).filePath(temporaryEntries().first());
        const QString moved = QDir(mFixture.temporary.path()).filePath(QStringLiteral("moved"));
        QTemporaryDir decoy;
        const FolderItem decoyPage(decoy.filePath(QStringLiteral("vt.dat")));
        QVERIFY(makeItem(decoyPage.NativePath(), QStringLiteral("file"), "theirs"));
        QVERIFY(QFile::rename(folder, moved));
        QVERIFY(QFile::link(decoy.path(), folder));

        window.ShowDetailPage(2);
        QVERIFY(loaded(3));
        QVERIFY(mLoadsFinished->last().at(0).toBool());
        QCOMPARE(mDialogs.messages, QStringList());
        QVERIFY(window.mCurrentHTML.contains(QStringLiteral("<p id=\"town\">Lima</p>")));
        QCOMPARE(fileBytes(FolderItem(moved + QStringLiteral("/vt.dat"))), window.mCurrentHTML.toUtf8());
        QCOMPARE(fileBytes(window.PageFile()), window.mCurrentHTML.toUtf8());
        QCOMPARE(fileBytes(decoyPage), QByteArray("theirs"));

        // At the end of the run, the page goes; the link and what it leads
        // to are not the run's.
        delete &window;
        QCOMPARE(fileBytes(decoyPage), QByteArray("theirs"));
        QCOMPARE(QDir(decoy.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"vt.dat"});
        QVERIFY(QFileInfo(folder).isSymLink());
        QCOMPARE(QDir(moved).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
        QVERIFY(QFile::remove(folder));
    }

    // A temporary folder that does not exist: the user is told which, and
    // the page shown before stays.
    void aMissingTemporaryFolderIsNamed()
    {
        const QString missing = mDir.filePath(QStringLiteral("no such folder"));
        mDialogs.temporaryFolder = FolderItem(missing);
        const auto restore = qScopeGuard([this] { mDialogs.temporaryFolder = FolderItem(mFixture.temporary.path()); });
        wnd_Main& window = openWindow();
        window.ShowDetailPage(1);
        QCOMPARE(mDialogs.messages,
                 QStringList{QStringLiteral("Unable to show the entry's details: its page could not be written.\n"
                                            "No folder can be made in ")
                             + missing + QStringLiteral(": No such file or directory.")});
        QCOMPARE(window.PageFile(), FolderItem());
        QVERIFY(loaded(1));
    }

    void homePageAndHelp()
    {
        wnd_Main& window = openWindow();
        window._VTHelp_Action();
        QCOMPARE(mDialogs.launched, QStringList{mFixture.disc->resources.AbsolutePath() + QStringLiteral("Help/Vantorra_User_Guide.htm")});

        services.mResourceFolder = FolderItem(mDir.filePath(QStringLiteral("nowhere")));
        services.mMediaFolder = services.mResourceFolder;
        window._ViewShowAllEntries_Action();
        window._VTHelp_Action();
        window._ViewHomePage_Action();
        QCOMPARE(mDialogs.messages, (QStringList{"Unable to find Help file", "Unable to load home page"}));
        // The labels follow the home page all the same.
        QCOMPARE(window.lbl_Footnotes().text(), QString());
        QVERIFY(!window.lbl_NoOfRecords().isVisibleTo(&window));
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
    }

    // The user guide goes to the system only as a document of the
    // directory's folders. A program, script or launcher named as the guide,
    // a Help folder or a guide that leads out of the disc, leaves the system
    // nothing and the user a message; the guide itself, a moment before,
    // went, and so does a guide put in its place that is a page too.
    void helpHandsOverOnlyTheDirectoryGuide_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("handed");
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        QTest::newRow("program named as the guide") << "file" << self.read(64 * 1024) << false;
        QTest::newRow("script named as the guide") << "file" << QByteArray("#!/bin/sh\ntouch /tmp/started\n") << false;
        QTest::newRow("launcher named as the guide")
            << "file" << QByteArray("[Desktop Entry]\nType=Application\nName=Guide\nExec=touch /tmp/started\n") << false;
        QTest::newRow("Help folder leading out of the disc") << "Help folder link" << QByteArray() << false;
        QTest::newRow("guide leading out of the disc") << "guide link" << QByteArray() << false;
        // A guide is an HTML page in either spelling, and only what the
        // file holds as the desktop's `file` reads it says so: a disc
        // image's mark 32 KiB in has `file` call it a disc image.
        QTest::newRow("guide written as XHTML")
            << "file"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<head><title>Guide</title></head><body><p>Guide</p></body></html>\n")
            << true;
        const QByteArray longGuide = "<html><body>Guide" + QByteArray(32 * 1024 - 17, ' ');
        QTest::newRow("long guide") << "file" << longGuide + "</body></html>" << true;
        QTest::newRow("guide with a disc image's mark past 16 KiB")
            << "file" << longGuide + QByteArray("\x01" "CD001\x01", 7) + QByteArray(2048, ' ') << false;
    }
    void helpHandsOverOnlyTheDirectoryGuide()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, handed);
        QTemporaryDir place;
        const QString help = place.filePath(QStringLiteral("Resources/Help"));
        const QString elsewhere = place.filePath(QStringLiteral("Elsewhere/Help"));
        const QString guide = help + QStringLiteral("/Vantorra_User_Guide.htm");
        const QString outsideGuide = elsewhere + QStringLiteral("/Vantorra_User_Guide.htm");
        const QByteArray page = "<html><body>Guide</body></html>";
        QVERIFY(QDir().mkpath(help) && QDir().mkpath(elsewhere));
        QVERIFY(makeItem(guide, QStringLiteral("file"), page) && makeItem(outsideGuide, QStringLiteral("file"), page));
        wnd_Main& window = openWindow();
        services.mResourceFolder = FolderItem(place.filePath(QStringLiteral("Resources")));
        services.JudgeFolders();
        QWidget* helpButton = window.Toolbar11().widgetForAction(window.Toolbar11().ToolItem6);
        QTest::mouseClick(helpButton, Qt::LeftButton);
        QCOMPARE(mDialogs.launched, QStringList{guide});
        mDialogs.launched.clear();

        if (kind == QLatin1String("Help folder link")) {
            QVERIFY(QDir(help).removeRecursively() && QFile::link(elsewhere, help));
        } else if (kind == QLatin1String("guide link")) {
            QVERIFY(QFile::remove(guide) && QFile::link(outsideGuide, guide));
        } else {
            QVERIFY(QFile::remove(guide) && makeItem(guide, kind, content));
        }
        QTest::mouseClick(helpButton, Qt::LeftButton);
        QCOMPARE(mDialogs.launched, handed ? QStringList{guide} : QStringList());
        QCOMPARE(mDialogs.messages, handed ? QStringList() : QStringList{QStringLiteral("Unable to find Help file")});
    }

    void gridPageSwitchesToAllEntries_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("switches");
        QTest::newRow("grid.htm") << "file:///disc/Media/grid.htm" << true;
        QTest::newRow("grid.html") << "file:///disc/Media/grid.html" << true;
        QTest::newRow("mygrid.htm") << "file:///disc/Media/mygrid.htm" << true;
        QTest::newRow("home page") << "file:///disc/Media/home.htm" << false;
        QTest::newRow("page file") << "file:///tmp/Vantorra-0/vt.dat" << false;
    }
    void gridPageSwitchesToAllEntries()
    {
        QFETCH(QString, url);
        QFETCH(bool, switches);
        wnd_Main& window = openWindow();
        // Which pages switch; one loaded by the user's click, or forwarded to
        // by the home page, does (the web view's tests drive both).
        QCOMPARE(LinkPolicy::ShowsAllEntries(url), switches);
        window.WebkitMBS1_DocumentComplete(window.WebkitMBS1(), url);
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        QCOMPARE(window.WebkitMBS1_CancelLoad(window.WebkitMBS1(), url), false);
        QCOMPARE(window.WebkitMBS1_NewWindow(window.WebkitMBS1()), nullptr);
    }

    void theToolbar()
    {
        wnd_Main& window = openWindow();
        QStringList names, captions;
        for (QAction* item : window.Toolbar11().actions()) {
            names << item->objectName();
            captions << item->text();
            QVERIFY(item->isEnabled());
        }
        QCOMPARE(names, (QStringList{"ViewShowAllEntries", "ToolItem2", "ToolItem3", "ToolItem4", "ToolItem5", "ToolItem6"}));
        QCOMPARE(captions, (QStringList{"People", "Home", "Search", "Cont. Search", "Print", "Help"}));

        window.Toolbar11().ViewShowAllEntries->trigger();
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
        QAction stranger(QStringLiteral("Other"));
        stranger.setObjectName(QStringLiteral("ToolItem7"));
        window.Toolbar11_Action(&stranger);
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
        window.Toolbar11().ToolItem2->trigger();
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        window.Toolbar11().ToolItem6->trigger();
        QCOMPARE(mDialogs.launched.size(), 1);
    }

    // Each toolbar button, clicked, runs its own command.
    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("effect");
        QTest::newRow("People") << "ViewShowAllEntries" << "grid 5 Record(s)";
        QTest::newRow("Home") << "ToolItem2" << "home";
        QTest::newRow("Search") << "ToolItem3" << "wnd_Search new";
        QTest::newRow("Cont. Search") << "ToolItem4" << "wnd_Search continued";
        QTest::newRow("Print") << "ToolItem5" << "print dialog";
        QTest::newRow("Help") << "ToolItem6" << "help";
    }
    void toolbarButtons()
    {
        QFETCH(QString, button);
        wnd_Main& window = openWindow();
        MenuBar1::Instance().Item(QStringLiteral("ViewShowAllEntries"))->trigger(); // away from the home page
        mDialogs.printAnswers = {false};
        QString modal;
        const QPointer<QTimer> answer = AnswerNextModal([&](QWidget* shown) {
            modal = QString::fromLatin1(shown->metaObject()->className());
            shown->close();
        });
        QAction* action = window.Toolbar11().findChild<QAction*>(button);
        QVERIFY(action);
        QTest::mouseClick(window.Toolbar11().widgetForAction(action), Qt::LeftButton);
        QString effect;
        if (!modal.isEmpty())
            effect = modal + (window.contSearch ? QStringLiteral(" continued") : QStringLiteral(" new"));
        else if (mDialogs.printDialogs == 1)
            effect = QStringLiteral("print dialog");
        else if (!mDialogs.launched.isEmpty())
            effect = QStringLiteral("help");
        else if (window.DataGrid1().isVisibleTo(&window))
            effect = QStringLiteral("grid ") + window.lbl_NoOfRecords().text();
        else
            effect = QStringLiteral("home");
        QTEST(effect, "effect");
        delete answer.data(); // no window came: the answer is withdrawn
    }

    void theMenuCommands()
    {
        wnd_Main& window = openWindow();
        MenuBar1& bar = MenuBar1::Instance();
        bar.Item(QStringLiteral("ViewShowAllEntries"))->trigger();
        QVERIFY(window.DataGrid1().isVisibleTo(&window));
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("5 Record(s)"));
        bar.Item(QStringLiteral("ViewHomePage"))->trigger();
        QVERIFY(!window.DataGrid1().isVisibleTo(&window));
        bar.Item(QStringLiteral("VTHelp"))->trigger();
        QCOMPARE(mDialogs.launched.size(), 1);
    }

    // The sample's user guide lists every menu command with the shortcut
    // this desktop shows for it in the menu, and nothing else.
    void theGuideListsEachCommandsShortcut()
    {
        QFile guide(QStringLiteral(VANTORRA_DISC_DIR "/Help/Vantorra_User_Guide.htm"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        static const QRegularExpression row(
            QStringLiteral("<tr><td>([^<]+)</td><td>([^<]+)</td><td><kbd>([^<]*)</kbd></td>"));
        QStringList listed;
        for (const QRegularExpressionMatch& match : row.globalMatch(QString::fromUtf8(guide.readAll())))
            listed << match.captured(1) + u'|' + match.captured(2) + u'|' + match.captured(3);

        QStringList inMenus;
        for (const QAction* title : MenuBar1::Instance().actions())
            for (const QAction* command : title->menu()->actions())
                if (!command->isSeparator())
                    inMenus << title->text() + u'|' + command->text() + u'|'
                                   + command->shortcut().toString(QKeySequence::NativeText);
        QCOMPARE(listed, inMenus);
    }

    // The commands that open a window, by their keyboard shortcuts: each
    // window is a dialog of the main window that cannot be minimised away
    // from it, and Escape closes it. The search commands switch to the grid
    // layout before the search window shows.
    void modalCommands_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<bool>("gridShown");
        QTest::newRow("Search Directory") << QKeySequence(QStringLiteral("Ctrl+Shift+S")) << "wnd_Search" << true;
        QTest::newRow("Continue Previous Search") << QKeySequence(QStringLiteral("Ctrl+Shift+F")) << "wnd_Search" << true;
        QTest::newRow("Copyright Information") << QKeySequence(QStringLiteral("Ctrl+Shift+I")) << "wnd_Copyright" << false;
        QTest::newRow("About Vantorra") << QKeySequence(QStringLiteral("Ctrl+Shift+B")) << "wnd_About" << false;
    }
    void modalCommands()
    {
        QFETCH(QKeySequence, shortcut);
        wnd_Main& window = openWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString shownClass;
        bool gridWasShown = false, dialogOfTheWindow = false, minimisable = true, closedByEscape = false;
        AnswerNextModal([&](QWidget* modal) {
            shownClass = QString::fromLatin1(modal->metaObject()->className());
            gridWasShown = window.DataGrid1().isVisibleTo(&window);
            dialogOfTheWindow = modal->parentWidget() == &window && modal->windowType() == Qt::Dialog;
            minimisable = modal->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
            closedByEscape = !modal->isVisible();
        });
        QTest::keySequence(&window, shortcut);
        QTEST(shownClass, "windowClass");
        QTEST(gridWasShown, "gridShown");
        QVERIFY(dialogOfTheWindow);
        QVERIFY(!minimisable);
        QVERIFY(closedByEscape);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(window.contSearch, QTest::currentDataTag() == QByteArray("Continue Previous Search"));
    }

    void theSplitter()
    {
        wnd_Main& window = openWindow();
        window._ViewShowAllEntries_Action();
        WindowSplitter& splitter = window.WindowSplitter1();
        QTest::mouseMove(&splitter, QPoint(50, 7));
        QEnterEvent enter(QPointF(50, 7), QPointF(50, 7), QPointF(50, 7));
        QCoreApplication::sendEvent(&splitter, &enter);
        QCOMPARE(splitter.cursor().pixmap().cacheKey(), Cursors::OpenHand()->pixmap().cacheKey());
        QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(50, 7));
        QCOMPARE(splitter.cursor().pixmap().cacheKey(), Cursors::ClosedHand()->pixmap().cacheKey());

        // Dragged far up, the grid keeps its 35 pixels.
        QMouseEvent drag(QEvent::MouseMove, QPointF(50, -400), splitter.mapToGlobal(QPointF(50, -400)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(&splitter, &drag);
        QCOMPARE(window.DataGrid1().height(), 35);
        QCOMPARE(splitter.y(), 35);
        QCOMPARE(bounds(window.WebkitMBS1()), QRect(0, 49, 800, 486 - 49));
        QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(50, -400));
        QCOMPARE(splitter.cursor().pixmap().cacheKey(), Cursors::OpenHand()->pixmap().cacheKey());
    }

    // The program's start sequence on the sample directory, then all of its
    // entries in the grid, compared with the members' source file.
    void allEntriesOfTheSampleDirectory()
    {
        StartOnTheSampleDisc(app);
        QCOMPARE(mDialogs.messages, QStringList());

        QFile source(QStringLiteral(VANTORRA_SAMPLE_SOURCE "/members.csv"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QHash<int, QString> lastNames;
        source.readLine();
        while (!source.atEnd()) {
            const QList<QByteArray> fields = source.readLine().split(',');
            lastNames.insert(fields[0].toInt(), QString::fromUtf8(fields[1]));
        }

        wnd_Main& window = openWindow(QSize(800, 498), &app);
        window._ViewShowAllEntries_Action();
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("%1 Record(s)").arg(lastNames.size()));
        QCOMPARE(grid.Rows(), lastNames.size());
        QCOMPARE(headers(grid).mid(0, 3), (QStringList{"Last Name", "First Name", "Title"}));
        int total = 0;
        for (int column = 1; column <= grid.Cols(); ++column) {
            QVERIFY(grid.ColumnWidth(column) >= (10 + 20) * 5 / 2);
            total += grid.ColumnWidth(column);
        }
        QVERIFY(total >= grid.width() - 1 - grid.Cols());
        // Rows deciphered as the grid shows them, each with its entry's key,
        // in the order of the last names.
        QString previous;
        for (const int row : {1, 2, grid.Rows() / 2, grid.Rows()}) {
            const int key = int(grid.Row(row).ItemData);
            QVERIFY2(lastNames.contains(key), qPrintable(QString::number(key)));
            QCOMPARE(grid.Row(row).CellText(1), lastNames.value(key));
            QVERIFY(directory::CompareOrderText(directory::OrderText(previous), directory::OrderText(lastNames.value(key))) <= 0);
            previous = lastNames.value(key);
        }
        QCOMPARE(window.mCurrentRecordKey, int(grid.Row(1).ItemData));
        QCOMPARE(mDialogs.messages, QStringList());
    }

    // A new result opens at its first row and its first column, however far
    // down and right the result before was scrolled. A sort by a column
    // starts at its first row too, but keeps the columns where they were, so
    // that the column clicked stays in view.
    void aNewResultStartsAtItsTopLeft_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("firstColumn");
        QTest::newRow("Show All again") << "Show All" << true;
        QTest::newRow("a search") << "search" << true;
        QTest::newRow("a sort by a column") << "sort" << false;
    }
    void aNewResultStartsAtItsTopLeft()
    {
        QFETCH(QString, how);
        QFETCH(bool, firstColumn);
        StartOnTheSampleDisc(app);
        wnd_Main& window = openWindow(QSize(800, 498), &app);
        Toolbar1& toolbar = window.Toolbar11();
        QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(grid.HeaderText(1), QStringLiteral("Last Name"));
        QScrollBar* down = grid.verticalScrollBar();
        QScrollBar* across = grid.horizontalScrollBar();
        for (int click = 0; click < 3; ++click) {
            pageOn(*down);
            pageOn(*across);
        }
        const int scrolledAcross = across->value();
        QVERIFY(down->value() > 0);
        QVERIFY(scrolledAcross > 0);
        QVERIFY(grid.rowAt(0) > 0);
        QVERIFY(grid.columnAt(0) > 0);

        const QString before = window.mSQL;
        if (how == QLatin1String("search")) {
            AnswerNextModal([](QWidget* modal) {
                auto* search = qobject_cast<wnd_Search*>(modal);
                QVERIFY(search);
                QTest::mouseClick(search->txt_SearchValue, Qt::LeftButton);
                QTest::keyClicks(search->txt_SearchValue, QStringLiteral("*"));
                QTest::mouseClick(search->btn_Add, Qt::LeftButton);
                QTest::mouseClick(search->btn_Search, Qt::LeftButton);
            });
            QTest::mouseClick(toolbar.widgetForAction(toolbar.ToolItem3), Qt::LeftButton);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            QVERIFY(window.mSQL.startsWith(QStringLiteral("SELECT [DATA].*")));
        } else if (how == QLatin1String("sort")) {
            const int clicked = grid.columnAt(grid.viewport()->width() / 2) + 1;
            clickHeader(grid, clicked);
            QVERIFY(window.mSQL.endsWith(QStringLiteral("ORDER BY [_I%1]").arg(grid.HeaderText(clicked).replace(u' ', u'|'))));
        } else {
            QTest::mouseClick(toolbar.widgetForAction(toolbar.ViewShowAllEntries), Qt::LeftButton);
            QCOMPARE(window.mSQL, before);
        }
        QCOMPARE(grid.HeaderText(1), QStringLiteral("Last Name"));
        QCOMPARE(down->value(), 0);
        QCOMPARE(grid.rowAt(0), 0);
        QCOMPARE(across->value(), firstColumn ? 0 : scrolledAcross);
        QCOMPARE(grid.columnAt(0) == 0, firstColumn);
        QCOMPARE(mDialogs.messages, QStringList());
    }

    void theMenuBarOutlivesTheWindow()
    {
        const QPointer<MenuBar1> bar(&MenuBar1::Instance());
        for (int window = 0; window < 2; ++window) {
            wnd_Main* main = &wnd_Main::Instance(services);
            QCOMPARE(main->menuWidget(), bar.data());
            delete main;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(bar);
            QCOMPARE(bar->parent(), nullptr);
        }
    }

    // One accessor hands out the one main window, and after it has gone,
    // a new one.
    void theAccessorHandsOutTheOneWindow()
    {
        QVERIFY(!wnd_Main::Exists());
        wnd_Main& main = wnd_Main::Instance(services);
        QVERIFY(wnd_Main::Exists());
        QCOMPARE(&wnd_Main::Instance(services), &main);
        delete &main;
        QVERIFY(!wnd_Main::Exists());
    }

    void clearSearchEmptiesTheMemory()
    {
        wnd_Main& window = openWindow();
        window.ClearSearch();
        QCOMPARE(window.SearchString, QStringList());
        QCOMPARE(window.mSearch.size(), 0);
        window.SearchString = QStringList{QStringLiteral("Where Town = Oslo"), QString()};
        window.mSearch = {std::make_shared<SearchField>()};
        window.ClearSearch();
        QCOMPARE(window.SearchString, QStringList());
        QCOMPARE(window.mSearch.size(), 0);
    }

    // From the toolbar's Search button to the grid: two towns and a prefix
    // of the last name, typed into the search window as the user would.
    void aSearchFromTheMainWindow()
    {
        wnd_Main& window = openWindow();
        QStringList criteria;
        AnswerNextModal([&criteria](QWidget* modal) {
                auto* search = qobject_cast<wnd_Search*>(modal);
                QVERIFY(search);
                search->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(search));
                // The field clicked, the editor clicked into, the value typed
                // and added, as the user does it.
                auto add = [search](int field, const QString& value) {
                    QListWidget* fields = search->lst_SearchOptions;
                    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                                      fields->visualItemRect(fields->item(field)).center());
                    QTest::mouseClick(search->txt_SearchValue, Qt::LeftButton);
                    QCOMPARE(search->focusWidget(), search->txt_SearchValue);
                    QTest::keyClicks(search->focusWidget(), value);
                    QTest::mouseClick(search->btn_Add, Qt::LeftButton);
                };
                add(1, QStringLiteral("Oslo"));
                add(1, QStringLiteral("lima"));
                add(0, QStringLiteral("B*"));
                for (int row = 0; row < search->lst_SearchCriteria->count(); ++row)
                    criteria << search->lst_SearchCriteria->item(row)->text();
                QTest::mouseClick(search->btn_Search, Qt::LeftButton);
            });
        window.Toolbar11().ToolItem3->trigger();
        QCOMPARE(criteria, (QStringList{"Where Town = Oslo", "     OR Town = lima", "Where Last Name = B*"}));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(window.lbl_NoOfRecords().text(), QStringLiteral("2 Record(s)"));
        AdjustableDataGrid& grid = window.DataGrid1();
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE((QStringList{grid.Row(1).CellText(2), grid.Row(2).CellText(2)}), (QStringList{"Bob", "Cy"}));
        QVERIFY(!window.mSQL.contains(QStringLiteral("Oslo")) && !window.mSQL.contains(QStringLiteral("lima")));
        QCOMPARE(window.SearchString, criteria + QStringList{QString()});
        QCOMPARE(mDialogs.messages, QStringList());

        // The search continued: the same rows come back.
        QStringList continued;
        AnswerNextModal([&continued](QWidget* modal) {
                auto* search = qobject_cast<wnd_Search*>(modal);
                QVERIFY(search);
                for (int row = 0; row < search->lst_SearchCriteria->count(); ++row)
                    continued << search->lst_SearchCriteria->item(row)->text();
                QTest::mouseClick(search->btn_Cancel, Qt::LeftButton);
            });
        window.Toolbar11().ToolItem4->trigger();
        QCOMPARE(continued, criteria);
    }
    // Quit from the menu, by its shortcut, ends the program with the exit
    // code 0. Last of all: the web engine shuts down with the program.
    void quitEndsTheProgramWithZero()
    {
        wnd_Main& window = openWindow();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTimer::singleShot(0, &window, [&window] { QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+Q"))); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(app.exec(), 0);
        // The application's shut-down followed: the engine is down.
        QCOMPARE(DatabaseEngine::CacheSize(), 0);
    }
};

VT_WINDOW_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
