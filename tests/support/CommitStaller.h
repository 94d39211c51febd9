#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace zat::test {

// Holds a lock on a superuser session of its own (in a thread of its own) and ends the session
// that comes to wait for it, as a crash or an administrator would: a commit whose deferred
// work needs the lock is cut between the last statement and its end.
class CommitStaller {
public:
    // `hold` takes the lock inside a transaction left open; `waiter` answers the pid of the
    // session that waits for it.
    CommitStaller(const QString& database, const QString& hold, const QString& waiter)
    {
        m_thread = std::thread([this, database, hold, waiter] { run(database, hold, waiter); });
        while (!m_ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The advisory lock `key` of the database.
    static QString advisoryWaiter(int key)
    {
        return QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND objid = %1 AND NOT granted"
                              " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
            .arg(key);
    }
    // A lock of the table `table`.
    static QString tableWaiter(const QString& table)
    {
        // Copies of one template share their tables' oids: the database tells them apart.
        return QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'relation' AND relation = '%1'::regclass"
                              " AND NOT granted AND database = (SELECT oid FROM pg_database"
                              " WHERE datname = current_database())")
            .arg(table);
    }
    // Statements (for the schema's owner) that make the client's reads of `table` (a table
    // under row security) wait for the advisory lock `key` while a staller holds it.
    static QString stallReadsOf(const QString& table, int key)
    {
        return QStringLiteral("CREATE OR REPLACE FUNCTION t_esperar_lectura() RETURNS boolean LANGUAGE plpgsql AS $$"
                              " BEGIN PERFORM pg_advisory_xact_lock_shared(%2); RETURN true; END $$;"
                              " CREATE POLICY t_lectura ON %1 AS RESTRICTIVE FOR SELECT USING (t_esperar_lectura());")
            .arg(table)
            .arg(key);
    }
    // Statements (for the schema's owner) that refuse every audit row while the table
    // t_negar_auditoria holds a row: a save's audit write fails with "auditoría rechazada".
    static QString refuseAuditRows()
    {
        return QStringLiteral("CREATE TABLE t_negar_auditoria(x integer); GRANT SELECT ON t_negar_auditoria TO zat_app;"
                              " CREATE FUNCTION t_sin_auditoria() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                              " IF NEW.id_tipo_de_mensaje = 2 AND EXISTS (SELECT 1 FROM public.t_negar_auditoria) THEN"
                              " RAISE EXCEPTION 'auditoría rechazada'; END IF; RETURN NEW; END $$;"
                              " CREATE TRIGGER t_sin_auditoria BEFORE INSERT ON mensajes FOR EACH ROW EXECUTE FUNCTION "
                              "t_sin_auditoria();");
    }
    ~CommitStaller() { finish(); }
    CommitStaller(const CommitStaller&) = delete;
    CommitStaller& operator=(const CommitStaller&) = delete;

    // Lets the lock go; whether a waiting session was ended.
    bool finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_terminated;
    }

private:
    void run(const QString& database, const QString& hold, const QString& waiter)
    {
        const QString name = QStringLiteral("staller_") + database;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server().socketDir);
            db.setPort(server().port);
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("postgres"));
            db.setPassword(server().adminPassword);
            QSqlQuery q(db);
            const bool locked = db.open() && q.exec(QStringLiteral("BEGIN")) && q.exec(hold);
            m_ready = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (locked && !m_stop && std::chrono::steady_clock::now() < until) {
                if (q.exec(waiter) && q.next()) {
                    QSqlQuery kill(db);
                    m_terminated =
                        kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(q.value(0).toInt()));
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_stop{false}, m_terminated{false};
};

} // namespace zat::test
