#include "ServerFixture.h"

#include "SqlAssert.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlError>
#include <QThread>
#include <cmath>

// The server's limits on guessing passwords, called as the client calls them.
using namespace zat::test;

namespace {

struct Answer {
    int result = -1;
    int wait = 0;
    QString error;
};

class Attempts : public ServerTest {
protected:
    // CALL zat_sesion.ingresar as the sign-in window sends it.
    Answer signIn(const QString& user, const QString& password)
    {
        return run("call zat_sesion.ingresar(?, ?, ?, null, null, null, null, null, null)",
                   {user, password, "puesto-7"}, 5);
    }
    Answer check(const QString& user, const QString& password)
    {
        return run("call zat_sesion.verificar_clave(?, ?, null, null, null, null, null)", {user, password}, 4);
    }
    Answer run(const QString& sql, const QVariantList& values, int waitColumn)
    {
        belvar::StatementPipeline call;
        call.add(sql, values);
        Answer a;
        if (const auto f = call.run(conn)) {
            a.error = f->error.description();
            return a;
        }
        const QVariantList row = call.result(0).rows.at(0);
        a.result = row.value(0).toInt();
        a.wait = row.value(waitColumn).toInt();
        return a;
    }
    // The name's wait as if it had passed: the last failure moves back by it.
    void letTheWaitPass(const QString& key, int seconds)
    {
        db->exec(QStringLiteral(
                     "UPDATE zat_sesion.intentos SET ultimo = ultimo - make_interval(secs => %1) WHERE usuario = '%2'")
                     .arg(seconds)
                     .arg(key));
    }
    int failedRows(int pjf)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM mensajes WHERE a_pjf = %1 AND subject = 'Ingreso fallido'")
                          .arg(pjf))
            .toInt();
    }
};

} // namespace

// Thirty wrong guesses at one user: from the fifth on each is answered with the configured
// wait, during which nothing is checked (the right password is refused too); every checked
// guess leaves its audit row; the right password after the wait resets the counter.
TEST_F(Attempts, ThirtyWrongGuessesTakeTheConfiguredWaits)
{
    const int freeFailures = scalar("SELECT fallos_sin_espera FROM zat_sesion.ajustes_ingreso").toInt();
    const int first = scalar("SELECT extract(epoch FROM espera_inicial)::int FROM zat_sesion.ajustes_ingreso").toInt();
    const int most = scalar("SELECT extract(epoch FROM espera_maxima)::int FROM zat_sesion.ajustes_ingreso").toInt();
    ASSERT_EQ(freeFailures, 5);
    int checked = 0, refusals = 0, rightRefused = 0;
    long long waited = 0, configured = 0;
    for (int guess = 1; guess <= 30; ++guess) {
        SCOPED_TRACE(guess);
        const int before = guess - 1; // failures so far
        Answer a = signIn("lfernandez", QStringLiteral("adivina%1").arg(guess));
        if (before >= freeFailures) {
            const int expected = int(std::min<double>(first * std::pow(2.0, before - freeFailures), most));
            configured += expected;
            ASSERT_EQ(a.result, 4) << a.error.toStdString();
            EXPECT_EQ(a.wait, expected);
            ++refusals;
            waited += a.wait;
            const Answer right = signIn("lfernandez", "usuario2024");
            EXPECT_EQ(right.result, 4);
            rightRefused += right.result == 4;
            EXPECT_EQ(check("lfernandez", "usuario2024").result, 4);
            letTheWaitPass("LFERNANDEZ", a.wait);
            a = signIn("lfernandez", QStringLiteral("adivina%1").arg(guess));
        }
        ASSERT_EQ(a.result, 3) << a.error.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 30);
    EXPECT_EQ(refusals, 25);
    EXPECT_EQ(rightRefused, 25);
    EXPECT_GE(waited, configured);
    EXPECT_EQ(configured, 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 15 * 900);
    EXPECT_EQ(scalar("SELECT fallos FROM zat_sesion.intentos WHERE usuario = 'LFERNANDEZ'").toInt(), 30);
    // One audit row per checked failure, addressed to her, written by the server.
    EXPECT_EQ(failedRows(2), 30);
    EXPECT_EQ(
        scalar("SELECT count(DISTINCT body) FROM mensajes WHERE a_pjf = 2 AND subject = 'Ingreso fallido' "
               "AND id_tipo_de_mensaje = 2 AND de_pjf = 0 AND body LIKE 'Contraseña errónea en el ingreso al sistema "
               "desde el puesto puesto-7. Intento fallido %'")
            .toInt(),
        30);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE body LIKE '%adivina%' OR body LIKE '%usuario2024%'").toInt(),
              0);
    EXPECT_EQ(
        scalar("SELECT body FROM mensajes WHERE a_pjf = 2 AND body LIKE '%fallido 30;%'").toString(),
        QStringLiteral("Contraseña errónea en el ingreso al sistema desde el puesto puesto-7. Intento fallido 30; "
                       "el siguiente se admite en 900 segundos"));

    // After the wait the right password signs in and the counter starts again (on a connection
    // signed out first, as a change of user does: the fixture's is bound to PJF 1).
    letTheWaitPass("LFERNANDEZ", most);
    ASSERT_TRUE(QSqlQuery(conn.session()).exec(QStringLiteral("SELECT zat_sesion.salir()")));
    EXPECT_EQ(signIn("lfernandez", "usuario2024").result, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.intentos WHERE usuario = 'LFERNANDEZ'").toInt(), 0);
    for (int i = 0; i < freeFailures - 1; ++i)
        EXPECT_EQ(signIn("lfernandez", "otra").result, 3);
    EXPECT_EQ(check("lfernandez", "usuario2024").result, 1);
    EXPECT_EQ(failedRows(2), 30 + freeFailures - 1);
}

// The waits run on the server's clock, and a counter left alone long enough starts again.
TEST_F(Attempts, TheWaitEndsByItselfAndOldFailuresAreForgotten)
{
    db->exec("UPDATE zat_sesion.ajustes_ingreso SET fallos_sin_espera = 1, espera_inicial = '1 second'");
    EXPECT_EQ(signIn("admin", "mala").result, 3);
    const Answer during = signIn("admin", "admin2024");
    EXPECT_EQ(during.result, 4);
    EXPECT_EQ(during.wait, 1);
    QThread::msleep(1100);
    EXPECT_EQ(signIn("admin", "admin2024").result, 1);

    db->exec("INSERT INTO zat_sesion.intentos VALUES ('ADMIN', 12, now() - interval '61 minutes')");
    EXPECT_EQ(check("admin", "mala").result, 3);
    EXPECT_EQ(scalar("SELECT fallos FROM zat_sesion.intentos WHERE usuario = 'ADMIN'").toInt(), 1);
}

// Names no user has are answered as unknown and share one counter, so probing names meets the
// same waits; their audit rows go to PJF 9999 without the name typed (it may be a password).
TEST_F(Attempts, UnknownNamesShareOneCounter)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(signIn(QStringLiteral("nadie%1").arg(i), "x").result, 0);
    const Answer wait = check("otro-nadie", "x");
    EXPECT_EQ(wait.result, 4);
    EXPECT_EQ(wait.wait, 1);
    EXPECT_EQ(signIn("admin", "admin2024").result, 1); // a user's own counter is apart
    EXPECT_EQ(failedRows(9999), 5);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 9999 AND body LIKE 'Usuario inexistente en el "
                     "ingreso al sistema%' "
                     "AND body NOT LIKE '%nadie%'")
                  .toInt(),
              5);
    // A user without a password yet is sent to choose one; nothing is counted.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(signIn("jperez", "x").result, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.intentos WHERE usuario = 'JPEREZ'").toInt(), 0);
}

// With every check slot taken the attempt waits a moment, then is refused as busy, uncounted.
TEST_F(Attempts, NoFreeSlotIsBusyAndCountsNothing)
{
    db->exec("UPDATE zat_sesion.ajustes_ingreso SET espera_ranura = '0.2 s'");
    // Six failures long ago: the next attempt is admitted, and stays so after busy answers.
    db->exec(
        "INSERT INTO zat_sesion.intentos (usuario, fallos, ultimo) VALUES ('ADMIN', 6, now() - interval '10 minutes')");
    QSqlDatabase holder = db->direct();
    ASSERT_TRUE(holder.transaction());
    QSqlQuery hold(holder);
    ASSERT_TRUE(zat::test::execOk(hold, "SELECT * FROM zat_sesion.ranuras FOR UPDATE"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(signIn("admin", "mala").result, 5);
    EXPECT_EQ(check("admin", "admin2024").result, 5);
    ASSERT_TRUE(holder.rollback());
    EXPECT_EQ(failedRows(1), 0);
    EXPECT_EQ(
        scalar(
            "SELECT fallos FROM zat_sesion.intentos WHERE usuario = 'ADMIN' AND ultimo < now() - interval '9 minutes'")
            .toInt(),
        6);
    // One slot free is enough.
    db->exec("DELETE FROM zat_sesion.ranuras WHERE ranura > 1");
    EXPECT_EQ(signIn("admin", "admin2024").result, 1);
}
