#include "TestEngine.h"
#include "TestEnv.h"

#include "data/AppError.h"
#include "data/ServerAddress.h"
#include "data/SettingsStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestServerAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uriFormsGiveTheirParts_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("options");

        QTest::newRow("host and port") << "postgresql://anna@db.example:6543/addresses"
                                       << "db.example" << 6543 << "anna"
                                       << "addresses"
                                       << "";
        QTest::newRow("short scheme, defaults") << "POSTGRES://server/lib"
                                                << "server" << -1 << ""
                                                << "lib"
                                                << "";
        QTest::newRow("socket as parameter") << "postgresql:///lib?host=/run/postgresql&port=5433"
                                             << "/run/postgresql" << 5433 << ""
                                             << "lib"
                                             << "";
        QTest::newRow("socket percent-encoded") << "postgresql://bo@%2Ftmp%2Fpg%20x/lib"
                                                << "/tmp/pg x" << -1 << "bo"
                                                << "lib"
                                                << "";
        QTest::newRow("IPv6 with port") << "postgresql://[::1]:5432/lib"
                                        << "::1" << 5432 << ""
                                        << "lib"
                                        << "";
        QTest::newRow("parameters win") << "postgresql://a@h/x?user=b&dbname=%E5%9C%B0%E5%9D%80&sslmode=require"
                                           "&connect_timeout=5&application_name=it's"
                                        << "h" << -1 << "b"
                                        << "地址"
                                        << "sslmode='require';connect_timeout='5';application_name='it\\'s'";
    }
    void uriFormsGiveTheirParts()
    {
        QFETCH(QString, uri);
        QVERIFY(ServerAddress::isServerUri(uri));
        const ServerAddress address = ServerAddress::parse(uri);
        QTEST(address.host, "host");
        QTEST(address.port, "port");
        QTEST(address.user, "user");
        QTEST(address.database, "database");
        QTEST(address.connectOptions(), "options");
        // The URI written back names the same server.
        const ServerAddress again = ServerAddress::parse(address.toUri());
        QCOMPARE(again.host, address.host);
        QCOMPARE(again.port, address.port);
        QCOMPARE(again.user, address.user);
        QCOMPARE(again.database, address.database);
        QCOMPARE(again.connectOptions(), address.connectOptions());
    }

    // "s3cret" stands where a password may be; no message shows it.
    void faultyUrisAreRefusedWithoutShowingAPassword_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("password in the address") << "postgresql://anna:s3cret@host/db";
        QTest::newRow("password parameter") << "postgresql://host/db?password=s3cret";
        QTest::newRow("port not a number") << "postgresql://host:s3cret/db";
        QTest::newRow("port too large") << "postgresql://host:70000/db";
        QTest::newRow("unknown parameter") << "postgresql://host/db?nosuch=s3cret";
        QTest::newRow("parameter without value") << "postgresql://host/db?s3cret";
        QTest::newRow("semicolon in a value") << "postgresql://host/db?application_name=a;s3cret=1";
        QTest::newRow("unclosed IPv6") << "postgresql://[::1/db";
        QTest::newRow("slash in a password") << "postgresql://sec:54329/s3cret@localhost/secdb";
        QTest::newRow("slash in a password, no user") << "postgresql://s3cret/x@localhost";
    }
    void faultyUrisAreRefusedWithoutShowingAPassword()
    {
        QFETCH(QString, uri);
        try {
            ServerAddress::parse(uri);
            QFAIL("accepted");
        } catch (const AppError &error) {
            QVERIFY(!error.message().isEmpty());
            QVERIFY2(!error.message().contains(QLatin1String("s3cret")), qPrintable(error.message()));
            QVERIFY2(!error.message().contains(QLatin1String("54329")), qPrintable(error.message()));
        }
    }

    void settingNamesTheEngine()
    {
        TestEnv env;
        QCOMPARE(SettingsStore::database(), env.serverDatabase());
        SettingsStore::setDatabase(QString());
        QCOMPARE(SettingsStore::database(), QString());
        SettingsStore::setDatabase(QStringLiteral("SQLite"));
        QCOMPARE(SettingsStore::database(), QString());
        const QString uri = QStringLiteral("postgresql://u@%2Ftmp%2Fs/db?port=5433&application_name=a b,c");
        SettingsStore::setDatabase(uri);
        QCOMPARE(SettingsStore::database(), uri);
        QVERIFY(!ServerAddress::isServerUri(QStringLiteral("/home/u/postgresql://x")));
    }

    // The test server gives each test a database of its own and removes it afterwards.
    void testServerDatabasesAreSeparateAndDropped()
    {
        if (!TestEngine::isPostgres())
            QSKIP("runs against the test server only");
        QString firstName;
        {
            TestServerDatabase first;
            TestServerDatabase second;
            QVERIFY(first.name() != second.name());
            firstName = first.name();
        }
        const ServerAddress server = ServerAddress::parse(TestEngine::serverUri());
        int left = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setDatabaseName(server.database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(firstName)));
            QVERIFY(query.next());
            left = query.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        QCOMPARE(left, 0);
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
