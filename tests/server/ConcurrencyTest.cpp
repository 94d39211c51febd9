#include "ServerFixture.h"
#include "SqlAssert.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <barrier>
#include <chrono>
#include <future>
#include <thread>

using zat::test::ServerTest;

namespace {

// A second workstation: its own native connection, opened and used on its own thread.
QSqlDatabase openWorkstation(const zat::test::TestDatabase& db)
{
    const auto& s = zat::test::server();
    auto c = QSqlDatabase::addDatabase("QPSQL", QUuid::createUuid().toString());
    c.setHostName(s.socketDir);
    c.setPort(s.port);
    c.setUserName(s.user);
    c.setPassword(s.password);
    c.setDatabaseName(db.name());
    c.open();
    return c;
}

} // namespace

TEST_F(ServerTest, PjfIdsFromTwoConnectionsNeverCollide)
{
    belvar::ClsConnection other;
    other.setTimeOut(10);
    ASSERT_TRUE(other.OpenConnection(db->connectionString())) << other.error().toStdString();
    ASSERT_TRUE(conn.BeginTransaction());
    ASSERT_TRUE(other.BeginTransaction());
    QSet<int> ids;
    for (int i = 0; i < 6; ++i)
        ids << call("PKG_PJF.GET_NEXT_ID_PJF", {}, 1, i % 2 ? &other : &conn).result.toInt();
    conn.RollBackTransaction();
    other.RollBackTransaction();
    EXPECT_EQ(ids.size(), 6);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_FALSE(ids.contains(9999)); // the master account's id is skipped
    EXPECT_GT(*std::min_element(ids.begin(), ids.end()),
              scalar("SELECT max(id_pjf) FROM pjf WHERE id_pjf < 9999").toInt());
}

// The client writes mail ids as max+1 inside its INSERT; two workstations saving at the same
// time both compute the same value, and the second must still get a row of its own.
TEST_F(ServerTest, MaxPlusOneInsertsFromTwoWorkstationsBothLand)
{
    const QString insert =
        " INSERT INTO MENSAJES  (ID_MENSAJE, ID_TIPO_DE_MENSAJE, ID_TIPO_DE_IMPORTANCIA, FECHA_ENVIADO, FECHA_LEIDO, "
        "SUBJECT, BODY, DE_PJF, A_PJF, DELETED) VALUES ((SELECT coalesce(MAX(ID_MENSAJE),0)+1 FROM MENSAJES),2,1,"
        "localtimestamp,DATE '1900-01-01','%1',' ',0,1,DATE '1900-01-01')";
    const int before = scalar("SELECT max(id_mensaje) FROM mensajes").toInt();
    QSqlDatabase mine = db->direct();
    QSqlQuery q(mine);
    ASSERT_TRUE(mine.transaction());
    ASSERT_TRUE(q.exec(insert.arg("primera"))) << q.lastError().text().toStdString();

    auto second = std::async(std::launch::async, [&] {
        QString error;
        {
            QSqlDatabase c = openWorkstation(*db);
            QSqlQuery q2(c);
            if (!c.isOpen() || !c.transaction() || !q2.exec(insert.arg("segunda")) || !c.commit())
                error = c.lastError().text() + q2.lastError().text();
            c.close();
        }
        return error;
    });
    // The second insert waits for the first workstation to finish.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ASSERT_TRUE(mine.commit());
    EXPECT_EQ(second.get(), QString());

    QSqlQuery check(mine);
    ASSERT_TRUE(zat::test::execOk(
        check,
        QStringLiteral("SELECT id_mensaje, subject FROM mensajes WHERE id_mensaje > %1 ORDER BY 1").arg(before)));
    QStringList subjects;
    while (check.next())
        subjects << check.value(1).toString();
    EXPECT_EQ(subjects, (QStringList{"primera", "segunda"}));
}

TEST_F(ServerTest, PrePrintedNumberIsDrawnOncePerSeries)
{
    QSqlQuery q(db->direct());
    // Voucher 5 is a draft of company 22, type 1, letter A; number 1 of that series is taken.
    EXPECT_FALSE(
        q.exec("update FACTURAS_CABECERA set FECHA_IMPRESA=localtimestamp, ID_FACTURA_EXT=1 where id_factura=5"));
    EXPECT_EQ(q.lastError().nativeErrorCode(), "23505");
    EXPECT_TRUE(zat::test::execOk(
        q, "update FACTURAS_CABECERA set FECHA_IMPRESA=localtimestamp, ID_FACTURA_EXT=4 where id_factura=5"));
}

// Workstations committing changes of the same PJF at the same moment: each commit refreshes
// the PJF's rows of the kept list, and the list still holds them once.
TEST_F(ServerTest, SavesOfOnePjfCommittedTogetherLeaveItsListRowsOnce)
{
    constexpr int kStations = 4;
    const int relations = scalar("SELECT count(*) FROM relacion WHERE id_pjf = 101 AND deleted = 0").toInt();
    ASSERT_GT(relations, 0);
    for (int round = 0; round < 5; ++round) {
        std::barrier together(kStations);
        std::vector<std::future<QString>> stations;
        for (int i = 0; i < kStations; ++i)
            stations.push_back(std::async(std::launch::async, [&, i] {
                QString error;
                {
                    QSqlDatabase c = openWorkstation(*db);
                    QSqlQuery q(c);
                    const int order = 300 + round * kStations + i;
                    const bool ok =
                        c.isOpen() && c.transaction()
                        && q.exec(QStringLiteral(
                                      "INSERT INTO registros_pjf (id_pjf, id_registro_orden, id_tipo_registro, valor) "
                                      "VALUES (101, %1, 1, 'r%1')")
                                      .arg(order))
                        && q.exec(
                            QStringLiteral(
                                "INSERT INTO comunicaciones (id_pjf, id_comunicacion_orden, id_tipo_comunicacion, "
                                "descripcion, comunicacion_preferida) VALUES (101, %1, 1, 'c%1', 1)")
                                .arg(order));
                    together.arrive_and_wait();
                    if (!ok || !c.commit())
                        error = c.lastError().text() + q.lastError().text();
                    c.close();
                }
                return error;
            }));
        for (auto& s : stations)
            EXPECT_EQ(s.get(), QString()) << "round " << round;
        EXPECT_EQ(scalar("SELECT count(*) FROM vw_pjf WHERE nro_cliente = 101").toInt(), relations)
            << "round " << round;
        EXPECT_EQ(
            scalar("SELECT count(*) FROM (SELECT * FROM vw_pjf EXCEPT ALL SELECT * FROM pjf_lista_ref) d").toInt(), 0);
        EXPECT_EQ(
            scalar("SELECT count(*) FROM (SELECT * FROM pjf_lista_ref EXCEPT ALL SELECT * FROM vw_pjf) d").toInt(), 0);
    }
}
