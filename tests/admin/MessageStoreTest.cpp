#include "TestDatabase.h"

#include "SqlAssert.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "messages/basMensajeria.h"
#include "ui/Prompt.h"

#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace zat;
using namespace zat::admin;

namespace {

// One test database, reached through the program's shared connection on either path.
class MessageStore : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        SharedConnection().setTimeOut(10);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString(QString::fromUtf8(GetParam()))))
            << SharedConnection().error().toStdString();
    }
    void TearDown() override { CloseConnections(); }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    QList<qint32> ids(const QList<Mensaje>& list)
    {
        QList<qint32> out;
        for (const Mensaje& m : list)
            out << m.id;
        return out;
    }

    std::unique_ptr<test::TestDatabase> db;
};

std::string pathName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromUtf8(info.param) == QLatin1String("PostgreSQL") ? "Native" : "Odbc";
}

} // namespace

TEST_P(MessageStore, SendMailWritesOneRowAndTheFirstGetsIdOne)
{
    db->exec("DELETE FROM mensajes");
    ui::ScopedScriptedPrompts prompts;
    QString error;
    ASSERT_EQ(RDB_SendMail(tmAuditoria, 2, QString::fromUtf8("Primera línea\r\nsegunda\rtercera"),
                           "Cuerpo \"con\" comillas", 1, error),
              1)
        << error.toStdString();
    EXPECT_EQ(RDB_SendMail(tmCorreo, 1, "Otro", QString(4000, QLatin1Char('x')), 3, error), 1) << error.toStdString();
    EXPECT_TRUE(prompts->texts().isEmpty());

    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execOk(
        q, "SELECT id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, subject, body, de_pjf, a_pjf, "
           "fecha_leido, deleted, fecha_enviado > localtimestamp - interval '1 minute', length(body) "
           "FROM mensajes ORDER BY id_mensaje"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 2);
    // Carriage returns become blanks; the line feed stays.
    EXPECT_EQ(q.value(3).toString(), QString::fromUtf8("Primera línea \nsegunda tercera"));
    EXPECT_EQ(q.value(4).toString(), QString("Cuerpo \"con\" comillas"));
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toDateTime(), fechaNula());
    EXPECT_EQ(q.value(8).toDateTime(), fechaNula());
    EXPECT_TRUE(q.value(9).toBool());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // A mail names its sender: the user the connection is bound to.
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 3);
    EXPECT_EQ(q.value(10).toInt(), 4000);
    EXPECT_FALSE(q.next());
}

TEST_P(MessageStore, SendMailFailureIsShownUnderAuditAndWritesNothing)
{
    const int before = scalar("SELECT count(*) FROM mensajes").toInt();
    struct Case {
        const char* name;
        qint16 type;
        QString subject;
        qint32 addressee = 1;
    };
    const Case cases[] = {
        {"unknown message type", 99, "Asunto"},
        {"subject too long", tmAuditoria, QString(251, QLatin1Char('s'))},
        {"an audit event of another user", tmAuditoria, "Asunto", 2},
        {"a configuration event of another user", tmConfiguracion, "Asunto", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScopedScriptedPrompts prompts;
        QString error;
        EXPECT_EQ(RDB_SendMail(c.type, 1, c.subject, "cuerpo", c.addressee, error), 0);
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(prompts->texts(), QStringList{error});
        EXPECT_EQ(prompts->last()->title, QStringLiteral("Auditoría"));
        EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes").toInt(), before);
}

// Workstations writing at the same moment each compute the same max+1; every row must still
// land with an id of its own.
TEST_P(MessageStore, IdsStayUniqueWithSeveralWritersAtOnce)
{
    db->exec("DELETE FROM mensajes");
    constexpr int kWriters = 6;
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    QString firstError;
    std::vector<std::thread> writers;
    const QString connection = db->connectionString(QString::fromUtf8(GetParam()));
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            belvar::ClsConnection own;
            own.setTimeOut(10);
            if (!own.OpenConnection(connection)) {
                failures += kEach;
                return;
            }
            ++ready;
            while (ready < kWriters)
                std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                QString error;
                if (!RDB_SendMail(own, tmAuditoria, 1, QString("Escritor %1").arg(w), QString::number(i), 1, error))
                    ++failures;
            }
            own.CloseConnection();
        });
    }
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes").toInt(), kWriters * kEach);
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_mensaje) FROM mensajes").toInt(), kWriters * kEach);
    EXPECT_EQ(scalar("SELECT max(id_mensaje) FROM mensajes").toInt(), kWriters * kEach);
}

TEST_P(MessageStore, CargarMensajesReadsOnlyMailOfTheAddressee)
{
    db->exec("DELETE FROM mensajes WHERE id_mensaje > 10"); // the rows of the billing demo file only
    // Demo rows for PJF 1: mail 3 (unread), mail 4 (deleted), audit 5, 6, 8 and configuration 9.
    struct Case {
        const char* name;
        qint32 pjf;
        bool includeDeleted;
        bool all;
        QList<qint32> expected;
    };
    const Case cases[] = {
        {"own, not deleted", 1, false, false, {3}},
        {"own, with deleted", 1, true, false, {3, 4}},
        {"all addressees", 1, false, true, {1, 2, 3}},
        {"all, with deleted", 0, true, true, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Mensaje> list{Mensaje{}};
        QString error;
        EXPECT_TRUE(CargarMensajes(c.pjf, list, c.includeDeleted, error, c.all)) << error.toStdString();
        QList<qint32> got = ids(list);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(error.isEmpty());
    }
    QList<Mensaje> list;
    QString error;
    ASSERT_TRUE(CargarMensajes(2, list, false, error, false));
    std::sort(list.begin(), list.end(), [](const Mensaje& a, const Mensaje& b) { return a.id < b.id; });
    ASSERT_EQ(ids(list), (QList<qint32>{1, 2})); // audit row 7 for PJF 2 is not mail
    const Mensaje& m = list[1];
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.importance, 2);
    EXPECT_EQ(m.sent, QDateTime(QDate(2024, 6, 4), QTime(9, 30)));
    EXPECT_EQ(m.read, QDateTime(QDate(2024, 6, 4), QTime(10, 2)));
    EXPECT_EQ(m.subject, QStringLiteral("Muestras pendientes"));
    EXPECT_EQ(m.body, QStringLiteral("Quedan 12 muestras de agua sin informar de la semana pasada."));
    EXPECT_EQ(m.from, 1);
    EXPECT_EQ(m.to, 2);
    EXPECT_EQ(list[0].read, fechaNula());

    // A user without mail: false, an empty list and no error.
    list = {Mensaje{}};
    EXPECT_FALSE(CargarMensajes(9999, list, true, error, false));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST_P(MessageStore, MarkReadUnreadAndDeleteKeepTheRow)
{
    db->exec("DELETE FROM mensajes WHERE id_mensaje > 10"); // the rows of the billing demo file only
    db->signIn(2);                                          // the addressee of mail 1 and 2: only she marks them
    QString error;
    ASSERT_TRUE(RDB_MarkReadMail(1, true, error)) << error.toStdString();
    EXPECT_TRUE(scalar("SELECT fecha_leido > localtimestamp - interval '1 minute' FROM mensajes WHERE id_mensaje = 1")
                    .toBool());
    ASSERT_TRUE(RDB_MarkReadMail(2, false, error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT fecha_leido FROM mensajes WHERE id_mensaje = 2").toDateTime(), fechaNula());

    ASSERT_TRUE(RDB_DeleteMail(2, error)) << error.toStdString();
    EXPECT_TRUE(
        scalar("SELECT deleted > localtimestamp - interval '1 minute' FROM mensajes WHERE id_mensaje = 2").toBool());
    QList<Mensaje> list;
    ASSERT_TRUE(CargarMensajes(2, list, false, error, false));
    EXPECT_EQ(ids(list), QList<qint32>{1});
    ASSERT_TRUE(CargarMensajes(2, list, true, error, false));
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(error.isEmpty());
}

TEST_P(MessageStore, FailuresLeaveTheirTextUnlessOneIsThere)
{
    SharedConnection().CloseConnection();
    struct Case {
        const char* routine;
        std::function<bool(QString&)> call;
    };
    const Case cases[] = {
        {"CargarMensajes",
         [](QString& e) {
             QList<Mensaje> l;
             return CargarMensajes(1, l, false, e, false);
         }},
        {"RDB_MarkReadMail", [](QString& e) { return RDB_MarkReadMail(1, true, e); }},
        {"RDB_DeleteMail", [](QString& e) { return RDB_DeleteMail(1, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        QString error;
        EXPECT_FALSE(c.call(error));
        EXPECT_TRUE(error.startsWith(" Error ")) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("), Funcion:") + c.routine)) << error.toStdString();
        QString earlier = "texto anterior";
        EXPECT_FALSE(c.call(earlier));
        EXPECT_EQ(earlier, QStringLiteral("texto anterior"));
    }
    ui::ScopedScriptedPrompts prompts;
    QString error;
    EXPECT_EQ(RDB_SendMail(tmAuditoria, 1, "Asunto", "Cuerpo", 1, error), 0);
    EXPECT_EQ(prompts->texts(), QStringList{error});
}

INSTANTIATE_TEST_SUITE_P(Paths, MessageStore, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"), pathName);
