#pragma once

// The hot standby of the test run (fixture zat_standby): its server, a superuser connection to
// it, and waiting for it to replay what the primary wrote.
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace zat::test {

inline const ServerInfo& standby()
{
    static const ServerInfo s = readServerState(QStringLiteral(ZAT_TEST_STANDBY_STATE_FILE));
    return s;
}

inline QSqlDatabase standbyAdmin()
{
    const QString name = QStringLiteral("standby_admin");
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name).isOpen())
        return QSqlDatabase::database(name);
    QSqlDatabase db =
        QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(standby().socketDir);
    db.setPort(standby().port);
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setUserName(QStringLiteral("postgres"));
    db.setPassword(standby().adminPassword);
    if (!db.open())
        ADD_FAILURE() << "standby: " << db.lastError().text().toStdString();
    return db;
}

inline QVariant one(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Waits until the standby has replayed everything the primary has written so far.
inline void waitForReplay()
{
    const QString lsn = one(adminConnection(), QStringLiteral("SELECT pg_current_wal_insert_lsn()::text")).toString();
    ASSERT_FALSE(lsn.isEmpty());
    QElapsedTimer t;
    t.start();
    while (one(standbyAdmin(), QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(lsn)).toBool()
           == false) {
        ASSERT_LT(t.elapsed(), 30000) << "the standby did not replay " << lsn.toStdString();
        QThread::msleep(20);
    }
}

inline QString standbySpec(const TestDatabase& db)
{
    return QStringLiteral("%1:%2/%3").arg(standby().socketDir).arg(standby().port).arg(db.name());
}

inline QString standbyConnectionString(const TestDatabase& db, const QString& driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(server().appUser, server().appPassword, driver, standbySpec(db));
}

// Replay paused on the standby for the object's lifetime.
struct ReplayPaused {
    ReplayPaused() { ok = one(standbyAdmin(), QStringLiteral("SELECT pg_wal_replay_pause() IS NULL")).isValid(); }
    ~ReplayPaused() { one(standbyAdmin(), QStringLiteral("SELECT pg_wal_replay_resume() IS NULL")); }
    bool ok = false;
};

} // namespace zat::test
