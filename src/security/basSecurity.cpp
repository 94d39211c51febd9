#include "security/basSecurity.h"

#include "core/Globals.h"
#include "core/ServerCalls.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"
#include "dataaccess/clsRecordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sodium.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace zat::security {
namespace {

using belvar::rtNumeric;
using belvar::rtParamInput;
using belvar::rtParamOutput;
using belvar::rtParamReturnValue;
using belvar::rtVarChar;

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// The update routines join ", Funcion:" and their name without the blank of the shared
// shapes; the server's own message shape already has none.
bool runUpdateCall(belvar::clsRecordset& rs, const QString& routine, QString& error)
{
    if (RunStatusCall(rs, routine, error))
        return true;
    const QString spaced = QStringLiteral(", Funcion: ") + routine;
    if (error.endsWith(spaced))
        error = error.chopped(spaced.size()) + QStringLiteral(", Funcion:") + routine;
    return false;
}

// BEGIN ? := PKG_SECURITY.<name>(?, ?, ?); END; with the PJF id and one text.
bool updateUserText(const char* function, const char* textName, qint32 idPjf, const QString& text,
                    const QString& routine, QString& error)
{
    belvar::clsRecordset rs;
    rs.setConnection(&SharedConnection());
    rs.setSql(QStringLiteral("BEGIN ? := PKG_SECURITY.") + QLatin1String(function) + QStringLiteral("(?, ?, ?);END;"));
    rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), rtNumeric, rtParamReturnValue);
    rs.AddParameter(QStringLiteral("ID_PJF"), rtNumeric, rtParamInput, QVariant(idPjf));
    rs.AddParameter(QLatin1String(textName), rtVarChar, rtParamInput, std::nullopt, 100);
    rs.AddParameter(QStringLiteral("P_ERROR"), rtVarChar, rtParamOutput, std::nullopt, 4000);
    rs.SetParameter(2, text.trimmed());
    const bool done = runUpdateCall(rs, routine, error);
    rs.CloseRecordset();
    return done;
}

// The first row of a statement on SharedConnection whose inputs hold a secret (a password, its
// stored string): sent as protocol parameters, never in the statement's text.
std::optional<QVariantList> secretCall(const QString& sql, const QVariantList& inputs, QString& error)
{
    try {
        const auto rows = belvar::runWithParameters(SharedConnection().session(), sql, inputs);
        if (!rows.empty())
            return rows.front();
        error = QString::fromUtf8("El servidor no respondió a la llamada");
    } catch (const belvar::DbError& e) {
        error = e.description();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// One of the sign-in procedures of the server; the first row. A procedure that commits runs
// only as a statement of its own, never inside a transaction.
bool runSignIn(const QString& sql, const QVariantList& inputs, SignInAnswer& answer, bool withToken, QString& error)
{
    const auto row = secretCall(sql, inputs, error);
    if (!row || row->size() < (withToken ? 6 : 5))
        return false;
    int c = 0;
    answer.result = SignInResult(row->at(c++).toInt());
    answer.token = withToken ? row->at(c++).toString() : QString();
    answer.idPjf = row->at(c++).toInt();
    answer.fullName = row->at(c++).toString();
    answer.profileId = row->at(c++).toInt();
    answer.waitSeconds = row->at(c++).toInt();
    return true;
}

// "2 minutos y 5 segundos", "1 segundo".
QString waitText(int seconds)
{
    auto unit = [](int n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    const int minutes = seconds / 60, rest = seconds % 60;
    if (minutes == 0)
        return unit(rest, "segundo", "segundos");
    if (rest == 0)
        return unit(minutes, "minuto", "minutos");
    return unit(minutes, "minuto", "minutos") + QStringLiteral(" y ") + unit(rest, "segundo", "segundos");
}

} // namespace

bool DB_SignIn(const QString& userName, const QString& password, SignInAnswer& answer, QString& error)
{
    return runSignIn(QStringLiteral("call zat_sesion.ingresar(?, ?, ?, null, null, null, null, null, null)"),
                     {userName.trimmed(), password, LoginInfo.ComputerName}, answer, true, error);
}

bool DB_CheckPassword(const QString& userName, const QString& password, SignInAnswer& answer, QString& error)
{
    return runSignIn(QStringLiteral("call zat_sesion.verificar_clave(?, ?, null, null, null, null, null)"),
                     {userName.trimmed(), password}, answer, false, error);
}

std::optional<QString> NotCheckedReason(const SignInAnswer& answer)
{
    if (answer.result == SignInResult::MustWait)
        return QStringLiteral("Demasiados intentos fallidos con este usuario. Espere %1 antes de volver a intentarlo.")
            .arg(waitText(std::max(answer.waitSeconds, 1)));
    if (answer.result == SignInResult::Busy)
        return QString::fromUtf8(
            "El servidor está ocupado verificando otras contraseñas. Intente nuevamente en unos segundos.");
    return std::nullopt;
}

bool DB_SignInMaster(const QString& password, QString& token, QString& error)
{
    const auto row = secretCall(QStringLiteral("select zat_sesion.ingresar_maestro(?, ?)"),
                                {password, LoginInfo.ComputerName}, error);
    if (!row || row->isEmpty())
        return false;
    token = row->front().toString();
    if (token.isEmpty())
        error = QStringLiteral("La cuenta maestra no fue aceptada por el servidor");
    return !token.isEmpty();
}

bool DB_SignOut(QString& error)
{
    try {
        QSqlQuery q(SharedConnection().session());
        if (q.exec(QStringLiteral("select zat_sesion.salir()")))
            return true;
        error = q.lastError().text();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

bool DB_IngresoUsuario(const QString& userName, QString& storedPassword, qint32& idPjf, QString& fullName,
                       qint32& profileId, QString& error)
{
    belvar::clsRecordset rs;
    rs.setConnection(&SharedConnection());
    rs.setSql(QStringLiteral("BEGIN ? := PKG_SECURITY.INGRESO_USUARIO( ?, ?, ?, ?, ?, ? ); END;"));
    rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), rtNumeric, rtParamReturnValue);
    rs.AddParameter(QStringLiteral("USERNAME"), rtVarChar, rtParamInput, std::nullopt, 100);
    rs.AddParameter(QStringLiteral("ID"), rtNumeric, rtParamOutput);
    rs.AddParameter(QStringLiteral("NAME"), rtVarChar, rtParamOutput, std::nullopt, 1000);
    rs.AddParameter(QStringLiteral("PERFIL"), rtNumeric, rtParamOutput);
    rs.AddParameter(QStringLiteral("PASS"), rtVarChar, rtParamOutput, std::nullopt, 100);
    rs.AddParameter(QStringLiteral("P_ERROR"), rtVarChar, rtParamOutput, std::nullopt, 4000);
    rs.SetParameter(1, userName.trimmed());
    if (!RunStatusCall(rs, {}, error))
        return false;
    idPjf = rs.GetParameter(2).isNull() ? 0 : rs.GetParameter(2).toInt();
    fullName = rs.GetParameter(3).toString();
    profileId = rs.GetParameter(4).isNull() ? 0 : rs.GetParameter(4).toInt();
    storedPassword = rs.GetParameter(5).toString();
    rs.CloseRecordset();
    return true;
}

bool DB_UpdatePass(qint32 idPjf, const QString& encodedPassword, QString& error)
{
    // The stored string of a password is a secret too: the call PKG_SECURITY.GRABAR_PASSWORD
    // with its inputs as protocol parameters, and the error texts of the other update routines.
    const QString routine = QStringLiteral("DB_UpdatePass");
    error.clear();
    try {
        const auto rows = belvar::runWithParameters(
            SharedConnection().session(),
            QStringLiteral("SELECT ejecuto_correctamente, p_error FROM pkg_security.grabar_password(?, ?)"),
            {QString::number(idPjf), encodedPassword.trimmed()});
        if (rows.empty() || rows.front().size() < 2) {
            error = noRowsErrorText(routine);
            return false;
        }
        const QVariant result = rows.front().at(0);
        if (!result.isNull() && result.toInt() == ek_FALSE) {
            error = serverErrorText(rows.front().at(1).toString(), routine);
            return false;
        }
        return true;
    } catch (const belvar::DbError& e) {
        // As a call of a recordset reports it.
        error = openErrorText(QStringLiteral("Error ") + e.number() + QLatin1Char('(') + e.description()
                                  + QStringLiteral(") Funcion: OpenRecordset"),
                              routine);
        const QString spaced = QStringLiteral(", Funcion: ") + routine;
        if (error.endsWith(spaced))
            error = error.chopped(spaced.size()) + QStringLiteral(", Funcion:") + routine;
        return false;
    }
}

belvar::Status GrabarPassword(qint32 idPjf, const QString& newPassword)
{
    const auto serverText = [](const belvar::Status& s) {
        return QStringLiteral(" Error ") + s.code() + QLatin1Char('(') + s.text()
               + QStringLiteral("), Funcion:DB_UpdatePass");
    };
    belvar::TransactionGuard transaction(SharedConnection());
    if (!transaction.active())
        return belvar::Status::failure(serverText(transaction.began()), transaction.began().code());
    QString error;
    if (!DB_UpdatePass(idPjf, EncodePassword(newPassword), error))
        return belvar::Status::failure(error);
    if (const belvar::Status committed = transaction.commit(); !committed)
        return belvar::Status::failure(serverText(committed), committed.code());
    return belvar::Status::success();
}

bool DB_UpdateUsrName(qint32 idPjf, const QString& userName, QString& error)
{
    return updateUserText("GRABAR_USERNAME", "NAME", idPjf, userName, QStringLiteral("DB_UpdateUsrName"), error);
}

QString EncodePassword(const QString& password)
{
    if (password.isEmpty())
        return {};
    initSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("Memoria insuficiente para cifrar la contraseña");
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty())
        return false;
    initSodium();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool SecureEquals(const QString& a, const QString& b)
{
    initSodium();
    // Fixed-size digests of both sides, so neither the length nor the first difference shows.
    auto digest = [](const QString& s) {
        const QByteArray bytes = s.toUtf8();
        QByteArray d(crypto_generichash_BYTES, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(d.data()), size_t(d.size()),
                           reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()), nullptr,
                           0);
        return d;
    };
    const QByteArray da = digest(a), db = digest(b);
    return sodium_memcmp(da.constData(), db.constData(), size_t(da.size())) == 0;
}

} // namespace zat::security
