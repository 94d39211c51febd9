#include "core/Globals.h"

#include "core/LoadApp.h"
#include "core/ServerCalls.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

namespace zat {

LoginInfoType LoginInfo;
qint16 ek_TRUE = 1;
qint16 ek_FALSE = 0;
qint16 ek_DISABLED = 0;
qint16 ek_ENABLED = 1;
bool OsVersion51 = false;
QString HelpFile;

void ResetLoginInfo()
{
    LoginInfo = LoginInfoType{};
}

QString& ConnectionString()
{
    static QString s;
    return s;
}

QString& OleConnectionString()
{
    static QString s;
    return s;
}

static const QString kMain = QStringLiteral("MainConnection");
static const QString kOle = QStringLiteral("OleConnection");

// A connection whose session went (the server restarted) is opened again on its next use;
// the statement that met the loss has failed and told the person so.
static QSqlDatabase usable(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (belvar::sessionLost(db))
        belvar::reopenDatabase(name);
    return db;
}

QSqlDatabase MainConnection()
{
    return usable(kMain);
}

QSqlDatabase OleConnection()
{
    if (QSqlDatabase::contains(kOle)) {
        QSqlDatabase db = usable(kOle);
        if (db.isOpen())
            return db;
    }
    // The provider form "Provider=..;Data Source=..;User Id=..;Password=..;" always takes the
    // native driver: it is the path for picture columns.
    const QHash<QString, QString> items = belvar::connectionStringItems(OleConnectionString());
    const QString server = items.value(QStringLiteral("DATA SOURCE"));
    const QString user = items.value(QStringLiteral("USER ID"));
    const QString password = items.value(QStringLiteral("PASSWORD"));
    const auto map = belvar::driverMap();
    QString native = QStringLiteral("PostgreSQL");
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value() == QLatin1String("QPSQL"))
            native = it.key();
    const QString connection = QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
                                   .arg(belvar::connectionStringValue(user), belvar::connectionStringValue(password),
                                        native, belvar::connectionStringValue(server));
    belvar::openDatabase(kOle, connection, 15);
    return QSqlDatabase::database(kOle, false);
}

belvar::ClsConnection& SharedConnection()
{
    static std::unique_ptr<belvar::ClsConnection> c;
    if (!c)
        c = std::make_unique<belvar::ClsConnection>();
    return *c;
}

static std::unique_ptr<belvar::ClsConnection>& readStorage()
{
    static std::unique_ptr<belvar::ClsConnection> c;
    return c;
}

// When the read server last could not be reached: it is tried again a minute later (or after
// a change of user), so that reads do not each wait for its login time-out meanwhile.
static QElapsedTimer& readServerFailed()
{
    static QElapsedTimer t;
    return t;
}

belvar::ClsConnection& ReadConnection()
{
    std::unique_ptr<belvar::ClsConnection>& c = readStorage();
    if (c && c->isOpen())
        return *c;
    if (ConnectionString().isEmpty() || !QFileInfo::exists(programIniFile())
        || (readServerFailed().isValid() && readServerFailed().elapsed() < 60000))
        return SharedConnection();
    const QString server = ConectionValue(QStringLiteral("ReadServer"));
    if (server.isEmpty())
        return SharedConnection();
    // The main string with the read server in place of its own.
    const QHash<QString, QString> items = belvar::connectionStringItems(ConnectionString());
    const QString connection = QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
                                   .arg(belvar::connectionStringValue(items.value(QStringLiteral("UID"))),
                                        belvar::connectionStringValue(items.value(QStringLiteral("PWD"))),
                                        items.value(QStringLiteral("DRIVER")), belvar::connectionStringValue(server));
    if (!c)
        c = std::make_unique<belvar::ClsConnection>();
    c->setTimeOut(10);
    if (!c->OpenConnection(connection)) {
        readServerFailed().start();
        return SharedConnection();
    }
    readServerFailed().invalidate();
    c->setCommandTimeOut(SharedConnection().CommandTimeOut());
    return *c;
}

void BindConnections(const QString& sessionToken, bool sharedBound)
{
    belvar::setSessionToken(sessionToken);
    if (QSqlDatabase::contains(kMain)) {
        // The main window's host read goes with this binding.
        QSqlQuery host;
        belvar::bindSession(QSqlDatabase::database(kMain, false), instanceHostNameSql(), host);
        if (host.isActive())
            noteInstanceHostName(host.next() ? host.value(0).toString() : QString());
    }
    if (QSqlDatabase::contains(kOle))
        belvar::bindSession(QSqlDatabase::database(kOle, false));
    if (SharedConnection().isOpen() && !sharedBound)
        belvar::bindSession(SharedConnection().database());
    if (readStorage() && readStorage()->isOpen())
        belvar::bindSession(readStorage()->database());
}

void EndSession()
{
    if (belvar::sessionToken().isEmpty())
        return;
    // A session left open would stay usable with its token until it expires.
    const QSqlDatabase db =
        SharedConnection().isOpen() ? SharedConnection().database() : QSqlDatabase::database(kMain, false);
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("select zat_sesion.salir()"));
    belvar::setSessionToken({});
}

void CloseConnections()
{
    for (const QString& name : {kMain, kOle}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    SharedConnection().CloseConnection();
    if (readStorage())
        readStorage()->CloseConnection();
    readServerFailed().invalidate();
}

QFont& SharedControlFont()
{
    static QFont f(QStringLiteral("Arial"), 10, QFont::Bold);
    return f;
}

} // namespace zat
