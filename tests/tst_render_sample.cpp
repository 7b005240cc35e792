// Every entry of the sample directory renders with its own template: a whole
// page each time, no message, and none of the template's own tags left over.
#include "support/AppTestAccess.h"
#include "support/AppTestMain.h"
#include "support/RecordingDialogs.h"

#include "platform/TextStream.h"
#include "render/RenderHTML.h"

#include <QHash>
#include <QRegularExpression>

// Opens the sample disc's database once, then renders every DATA entry through a RenderHTML built
// on the same App that was set up here.
class TestRenderSample : public QObject {
    Q_OBJECT

private:
    App& app = App::Get();
    AppTestAccess::State state = AppTestAccess::Of(app);
    // Filled by initTestCase with every _IKEY of DATA; everyEntryRenders walks the keys in the
    // order the query returned them.
    QList<qint32> mKeys;

private slots:
    void initTestCase()
    {
        const FolderItem disc(QStringLiteral(VT_SAMPLE_DISC));
        // The settings name the database as the program finds it.
        QHash<QString, QString> settings;
        platform::TextInputStream ini = platform::TextInputStream::Open(disc.Child(QStringLiteral("vt.ini")));
        while (!ini.AtEnd()) {
            const QString line = ini.ReadLine();
            // The key is the text before the first '=' and the value everything after it, so a
            // value may itself hold '='; a later line with the same key replaces the earlier one.
            settings.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        const FolderItem database = disc.Child(settings.value(QStringLiteral("DatabaseFolder")))
                                        .Child(settings.value(QStringLiteral("DatabaseFile")));
        QVERIFY2(database.Exists(), qPrintable(database.NativePath()));

        RecordingDialogs dialogs;
        state.mResourceFolder = disc;
        state.mDatabase = std::make_shared<VDatabase>();
        state.mDatabase->Open(database);
        QCOMPARE(state.mDatabase->ErrNumber(), 0);
        state.AppFish = std::make_shared<Blowfish>();
        // The cipher is keyed before any rendering, on the same App that RenderHTML is later
        // given.
        state.AppFish->Key(MemoryBlock::FromString(app.GetCryptKey()));
        QCOMPARE(dialogs.messages, QStringList());

        const VCursorPtr entries = state.mDatabase->SqlSelect(QStringLiteral("SELECT [_IKEY] FROM [DATA]"));
        QVERIFY(entries);
        for (bool more = entries->FirstRecord(); more; more = entries->NextRecord())
            mKeys << entries->Field(QStringLiteral("_IKEY"))->GetString().toInt();
        // An empty list would let everyEntryRenders pass without rendering anything.
        QVERIFY(!mKeys.isEmpty());
    }

    void everyEntryRenders()
    {
        // Matches an opening or closing template tag from the list, or a "<[", "<,[", "]>" or
        // "],>" marker; static, so it is compiled once for all entries.
        static const QRegularExpression leftOver(
            QStringLiteral("</?(UL|UR|LL|LR|IF|DATA|RELTABLE|TITLEBAR|MEDIA|DATAPATH|GRAPHIC|IMAGE|PHOTO)>|<,?\\[|\\],?>"));
        RecordingDialogs dialogs;
        RenderHTML renderer(app);
        renderer.Initialize();
        for (const qint32 key : std::as_const(mKeys)) {
            const QString page = renderer.BuildDetails(QString(), key, QString(), QString());
            const QString where = QStringLiteral("entry %1").arg(key);
            QVERIFY2(page.endsWith(QStringLiteral("</HTML>")), qPrintable(where));
            const QRegularExpressionMatch tag = leftOver.match(page);
            QVERIFY2(!tag.hasMatch(), qPrintable(where + QStringLiteral(": ") + tag.captured()));
            // The entry's name heads its page.
            QVERIFY2(page.contains(QStringLiteral("<h1>")), qPrintable(where));
            // Messages accumulate over the loop, so the test stops at the first entry after which
            // any message has been recorded.
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(where + QStringLiteral(": ") + dialogs.messages.join(u'|')));
        }
    }
};

VT_APP_TEST_MAIN(TestRenderSample)
#include "tst_render_sample.moc"
