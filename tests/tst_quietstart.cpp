// The program keeps the terminal quiet unless something is wrong: the web
// engine's own start-up report (its settings, whether it runs sandboxed) is
// for its developers, not for the user who started the program from a
// terminal. Warnings still reach the terminal.
#include "app/App.h"
#include "platform/FolderItem.h"
#include "ui/main/HTMLViewer.h"

#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QtTest>

namespace {

QStringList gReports;  // the messages that only report, with their categories
QStringList gWarnings; // the messages that say something is wrong

void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QString line = QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + text;
    (type == QtDebugMsg || type == QtInfoMsg ? gReports : gWarnings) << line;
}

} // namespace

class TestQuietStart : public QObject {
    Q_OBJECT

private slots:
    void theWebViewStartsWithoutReportingOnTheTerminal()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile page(folder.filePath(QStringLiteral("page.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>A page</body></html>");
        page.close();

        // The first view starts the web engine; its first page proves that
        // the engine has come up.
        const QtMessageHandler previous = qInstallMessageHandler(record);
        {
            HTMLViewer viewer;
            QSignalSpy loaded(viewer.page(), &QWebEnginePage::loadFinished);
            viewer.LoadPage(FolderItem(page.fileName()));
            QVERIFY(loaded.wait(30000));
            QCOMPARE(loaded.first().first().toBool(), true);
        }
        qWarning("something is wrong");
        qInstallMessageHandler(previous);

        QCOMPARE(gReports, QStringList());
        QVERIFY2(gWarnings.contains(QStringLiteral("default: something is wrong")), qPrintable(gWarnings.join(u'\n')));
    }
};

int main(int argc, char** argv)
{
    // A desktop session gives every program its runtime folder; without
    // one Qt warns, which is not what this test is about.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    HTMLViewer::PrepareWebEngine();
    App app(argc, argv);
    TestQuietStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quietstart.moc"
