// Before a run: the generated users (one per workstation, made as the program makes them: a
// PJF saved by the entry form's save, a user name and password given as the PJF browser and
// the sign-in give them, every module's full profile as the security manager gives it) and
// what the server holds before the run, for the checker.
#include "Setup.h"

#include "admin/basSeguridad.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/basPJFWrite.h"
#include "pjfui/PjfBrowserData.h"
#include "security/basSecurity.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>
#include <cstdio>

namespace loadgen {

namespace {

using namespace zat;

class UserPjf : public pjf::PjfSaveSource {
public:
    explicit UserPjf(QString name) : m_name(std::move(name)) { }
    void buildSaveLists(qint32 id, pjf::PjfSaveLists& l) override
    {
        l = pjf::PjfSaveLists{};
        l.datos.id_pjf = id;
        l.datos.nombre = m_name;
        l.datos.id_rel = 1;
        l.actividades.push_back({id, 1, {}, 1});
    }
    void prepareAddresses(qint32, std::vector<pjf::DireccionPjf>&) override { }
    void prepareInterRelations(qint32, std::vector<pjf::InterRelacionPjf>&) override { }
    bool storeBilling(qint32) override { return true; }
    QString saveTitle() const override { return QStringLiteral("Ingreso de PJF"); }

private:
    QString m_name;
};

QString connectionString()
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3;")
        .arg(belvar::connectionStringValue(qEnvironmentVariable("ZAT_BENCH_USER")),
             belvar::connectionStringValue(qEnvironmentVariable("ZAT_BENCH_PASSWORD")),
             qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

} // namespace

bool openAdminConnections()
{
    if (!belvar::openDatabase(QStringLiteral("MainConnection"), connectionString(), 10)) {
        std::fprintf(stderr, "loadgen: no connection to the server\n");
        return false;
    }
    // The server's writers need a signed-in user even on the owner's connections: a session of
    // the administrator (PJF 1), opened as the owner may, binds both connections.
    {
        QSqlQuery q(MainConnection());
        if (!q.exec(QStringLiteral("SELECT zat_sesion.abrir(1, false, 'carga')")) || !q.next()) {
            std::fprintf(stderr, "loadgen: no session for the setup: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
        belvar::setSessionToken(q.value(0).toString());
        belvar::bindSession(MainConnection());
    }
    if (!SharedConnection().OpenConnection(connectionString())) {
        std::fprintf(stderr, "loadgen: %s\n", qPrintable(SharedConnection().error()));
        return false;
    }
    LoginInfo.IdPjf = 1; // the setup's audit rows go to the administrator
    return true;
}

int setup(int workers, const QString& out)
{
    if (!openAdminConnections())
        return 2;
    const QString password = qEnvironmentVariable("ZAT_LOADGEN_USER_PASSWORD");
    if (password.size() < 6) {
        std::fprintf(stderr,
                     "loadgen: ZAT_LOADGEN_USER_PASSWORD must hold the users' password (6 characters or more)\n");
        return 2;
    }
    QDir().mkpath(out);
    QFile users(QDir(out).filePath(QStringLiteral("users.tsv")));
    if (!users.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream u(&users);
    // One hash for every generated user: the sign-in verifies each one, which is the cost
    // a workstation pays; hashing it again per user would only slow the setup down.
    const QString encoded = security::EncodePassword(password);
    for (int k = 1; k <= workers; ++k) {
        const QString name = QStringLiteral("carga%1").arg(k, 3, 10, QLatin1Char('0'));
        QString stored, fullName, error;
        qint32 id = 0, profile = 0;
        if (!security::DB_IngresoUsuario(name, stored, id, fullName, profile, error) || id <= 0) {
            UserPjf source(QStringLiteral("Estación de carga %1").arg(k));
            if (!pjf::SaveData(0, 0, 0, source, id)) {
                std::fprintf(stderr, "loadgen: the PJF of %s could not be saved\n", qPrintable(name));
                return 1;
            }
            if (auto s = pjf::AsignarNombreUsuario(id, name); !s) {
                std::fprintf(stderr, "loadgen: %s: %s\n", qPrintable(name), qPrintable(s.text()));
                return 1;
            }
        }
        if (!security::DB_UpdatePass(id, encoded, error)) {
            std::fprintf(stderr, "loadgen: %s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        for (qint16 modulo = 1; modulo <= 4; ++modulo)
            if (!admin::UpdatePerfilUsuario(modulo, id, 1, error)) {
                std::fprintf(stderr, "loadgen: %s: %s\n", qPrintable(name), qPrintable(error));
                return 1;
            }
        u << k << '\t' << name << '\t' << id << '\n';
    }
    u.flush();

    // What the checker compares the run with.
    QFile base(QDir(out).filePath(QStringLiteral("baseline.tsv")));
    if (!base.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream b(&base);
    QSqlQuery q(MainConnection());
    q.exec(
        QStringLiteral("SELECT coalesce(max(id_factura),0), (SELECT coalesce(max(id_movimiento),0) FROM movimientos),"
                       " (SELECT coalesce(max(id_mensaje),0) FROM mensajes) FROM facturas_cabecera"));
    if (!q.next())
        return 2;
    b << "factura\t" << q.value(0).toInt() << "\nmovimiento\t" << q.value(1).toInt() << "\nmensaje\t"
      << q.value(2).toInt() << '\n';
    q.exec(QStringLiteral("SELECT coalesce(max(id_pjf),0) FROM pjf"));
    if (!q.next())
        return 2;
    b << "pjf\t" << q.value(0).toInt() << '\n';
    q.exec(QStringLiteral(
        "SELECT id_empresa, id_tipo_documento, id_tipo_factura, max(id_factura_ext) FROM facturas_cabecera"
        " WHERE id_factura_ext <> 0 GROUP BY 1, 2, 3"));
    while (q.next())
        b << "serie\t" << q.value(0).toInt() << '/' << q.value(1).toInt() << '/' << q.value(2).toInt() << '\t'
          << q.value(3).toInt() << '\n';
    b.flush();
    std::printf("%d workstation users ready (carga001 ...), each with every module's full profile\n", workers);
    CloseConnections();
    return 0;
}

} // namespace loadgen
