// Copying a whole library between an SQLite file and a PostgreSQL server, in the core and
// through `vestrane --copy-database`.
#include "TestEngine.h"
#include "TestEnv.h"

#include "data/AppError.h"
#include "data/DatabaseCopy.h"
#include "data/DbConnection.h"
#include "data/SettingsStore.h"

#include <QDir>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <memory>

class TestDatabaseCopy : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    int m_connections = 0;

    std::unique_ptr<DbConnection> connect(const QString &location)
    {
        auto db = std::make_unique<DbConnection>(QStringLiteral("copy-test-%1").arg(++m_connections));
        db->setDatabaseFile(location);
        return db;
    }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    // A library with what old data holds too: a gap in the group numbers, a name stored
    // twice, texts with quotes and percent signs, an empty name beside a missing one, a
    // search history whose numbers start late, and what a link check kept.
    static void seed(DbConnection &db)
    {
        db.execute(QStringLiteral("DELETE FROM BaseGroup"));
        const QList<QVariantList> groups = {{1, QStringLiteral("IE收藏夹")},
                                            {4, QStringLiteral("新闻 \"要闻\"")},
                                            {9, QStringLiteral("it's 100%")},
                                            {12, QStringLiteral("新闻 \"要闻\"")}};
        for (const QVariantList &group : groups)
            db.execute(QStringLiteral("INSERT INTO BaseGroup (GroupNo, GroupName) VALUES (?, ?)"), group);
        const QList<QVariantList> addresses = {
            {QStringLiteral("www.b.com/路径?q=1%"), QStringLiteral("乙站"), 7, QStringLiteral("2024-03-05 14:05:09"), 4,
             1, QStringLiteral("www.b.com/路径?q=1%"), QStringLiteral("乙站")},
            {QStringLiteral("A.example.org"), QString(), 0, QStringLiteral("2023-12-31"), 9, 0,
             QStringLiteral("a.example.org"), QString()},
            {QStringLiteral("orphan.net"), QVariant(), 2, QVariant(), 77, 0, QStringLiteral("orphan.net"), QString()},
            {QStringLiteral("www.b.com/路径?q=1%"), QStringLiteral("乙站"), 1, QStringLiteral("2024-01-01"), 12, 0,
             QStringLiteral("www.b.com/路径?q=1%"), QStringLiteral("乙站")},
        };
        for (const QVariantList &row : addresses) {
            db.execute(QStringLiteral("INSERT INTO address (Address, AddressName, Times, ViewTime, GroupNo, MyAddress, "
                                      "AddressFolded, AddressNameFolded) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       row);
        }
        for (int number : {40, 41, 45}) {
            db.execute(QStringLiteral("INSERT INTO Search (SearchText, Searchdate, Sort_No) VALUES (?, ?, ?)"),
                       {QStringLiteral("查找%1").arg(number), QStringLiteral("2024-02-0%1").arg(number % 9), number});
        }
        db.execute(QStringLiteral("INSERT INTO LinkCheck (Address, Status, HttpCode, FinalAddress, TitleSeen, Reason, "
                                  "FirstFailure, FailuresInRow, CheckedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("orphan.net"), QStringLiteral("broken"), 404, QVariant(), QStringLiteral("不见了"),
                    QStringLiteral("404"), QStringLiteral("2024-03-01 10:00:00"), 3,
                    QStringLiteral("2024-03-05 10:00:00")});
        db.execute(QStringLiteral("INSERT INTO SiteIcon (Site, Icon, FetchedAt) VALUES (?, ?, ?)"),
                   {QStringLiteral("http://www.b.com"), QStringLiteral("iVBORw0KGgo="), QStringLiteral("2024-03-05")});
        db.execute(
            QStringLiteral("INSERT INTO RecycleBin (Id, RowNo, Address, AddressName, Times, ViewTime, GroupNo, "
                           "MyAddress, GroupName, DeletedAt, DeletedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {23, 7, QStringLiteral("gone.cn"), QStringLiteral("旧站"), 3, QVariant(), 5, 1, QStringLiteral("旧组"),
             QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("me@pc")});
    }

    // Every stored value, NULL told apart from an empty text, in the order rows were stored.
    static QStringList contents(DbConnection &db)
    {
        const QString key = db.engine().rowKeyColumn();
        const QStringList statements = {
            QStringLiteral("SELECT GroupNo, GroupName FROM BaseGroup ORDER BY %1").arg(key),
            QStringLiteral("SELECT Address, AddressName, Times, ViewTime, GroupNo, MyAddress, AddressFolded, "
                           "AddressNameFolded FROM address ORDER BY %1")
                .arg(key),
            QStringLiteral("SELECT SearchText, Searchdate, Sort_No FROM Search ORDER BY Sort_No"),
            QStringLiteral("SELECT * FROM LinkCheck ORDER BY Address"),
            QStringLiteral("SELECT * FROM SiteIcon ORDER BY Site"),
            QStringLiteral("SELECT * FROM RecycleBin ORDER BY Id"),
        };
        QStringList rows;
        for (const QString &statement : statements) {
            QSqlQuery query = db.query(statement);
            while (query.next()) {
                QStringList values;
                for (int column = 0; column < query.record().count(); ++column)
                    values << (query.isNull(column) ? QStringLiteral("<null>") : query.value(column).toString());
                rows << values.join(QLatin1Char('|'));
            }
            rows << QStringLiteral("--");
        }
        return rows;
    }

    static int runProgram(const QStringList &arguments, QString *output = nullptr)
    {
        QProcess program;
        program.start(qEnvironmentVariable("VESTRANE_BINARY"), arguments);
        if (!program.waitForFinished(60000))
            return -1;
        if (output)
            *output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        return program.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TestEngine::serverUri().isEmpty())
            QSKIP("needs the test run's PostgreSQL server (run through CTest)");
    }

    // File to server to file: every value comes back as it was; afterwards each engine
    // numbers new groups and new search texts after the copied ones.
    void roundTripKeepsEveryValue()
    {
        auto original = connect(file(QStringLiteral("original.mdb")));
        seed(*original);
        const QStringList expected = contents(*original);

        TestServerDatabase serverDatabase;
        auto server = connect(serverDatabase.uri());
        const DatabaseCopy::Result there = DatabaseCopy::copy(*original, *server);
        QCOMPARE(there.groups, 4);
        QCOMPARE(there.addresses, 4);
        QCOMPARE(there.searches, 3);
        QCOMPARE(contents(*server), expected);

        auto back = connect(file(QStringLiteral("back.mdb")));
        DatabaseCopy::copy(*server, *back);
        QCOMPARE(contents(*back), expected);

        server->execute(QStringLiteral("INSERT INTO Search (SearchText, Searchdate) VALUES ('新', '2024-03-01')"));
        QSqlQuery newest = server->query(QStringLiteral("SELECT max(Sort_No) FROM Search"));
        QVERIFY(newest.next());
        QCOMPARE(newest.value(0).toInt(), 46);
    }

    // A target holding addresses is refused and keeps what it held; an empty library with
    // only its import group takes the copy.
    void targetWithAddressesIsRefused()
    {
        auto source = connect(file(QStringLiteral("source.mdb")));
        seed(*source);
        TestServerDatabase serverDatabase;
        auto target = connect(serverDatabase.uri());
        target->execute(QStringLiteral("INSERT INTO address (Address, AddressName, Times, GroupNo, MyAddress) "
                                       "VALUES ('kept.com', 'K', 3, 1, 0)"));
        const QStringList before = contents(*target);
        try {
            DatabaseCopy::copy(*source, *target);
            QFAIL("a target with addresses was not refused");
        } catch (const AppError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("已有 1 条网址")), qPrintable(error.message()));
        }
        QCOMPARE(contents(*target), before);
    }

    // The command copies the library the settings name, and refuses a second time.
    void commandLine()
    {
        SettingsStore::setDatabase(QString());
        SettingsStore::setPath(QString());
        const QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Kelvo");
        QDir().mkpath(dataFolder);
        {
            auto library = connect(dataFolder + QStringLiteral("/address.mdb"));
            seed(*library);
        }
        TestServerDatabase serverDatabase;
        QString output;
        QCOMPARE(runProgram({QStringLiteral("--copy-database"), serverDatabase.uri()}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("4 groups, 4 addresses, 3 search texts")), qPrintable(output));
        QCOMPARE(runProgram({QStringLiteral("--copy-database"), serverDatabase.uri()}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("已有 4 条网址")), qPrintable(output));
        QCOMPARE(runProgram({QStringLiteral("--copy-database")}, &output), 2);
        // A faulty target is blamed on the command line, not on the settings, and its
        // password is never repeated.
        QCOMPARE(
            runProgram({QStringLiteral("--copy-database"), QStringLiteral("postgresql://anna:s3cret@localhost/db")},
                       &output),
            1);
        QVERIFY2(output.contains(QStringLiteral("命令行 --copy-database 的目标 TO 不能使用"))
                     && !output.contains(QStringLiteral("设置")) && !output.contains(QStringLiteral("s3cret")),
                 qPrintable(output));
    }
};

VESTRANE_TEST_MAIN(TestDatabaseCopy)
#include "tst_databasecopy.moc"
