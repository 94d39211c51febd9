// Connection strings: the values start-up puts into one (user, password, server, each
// through connectionStringValue), the parse of a whole string, and the ODBC path's rebuilt
// string. Values must come back exactly as they went in and can never add or change an item.
#include "FuzzSupport.h"

#include "dataaccess/ConnectionString.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace belvar;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Core);
    // No service file of the machine decides how a SERVER value reads.
    qputenv("PGSERVICEFILE", QFile::encodeName(zat::fuzz::workFolder() + QStringLiteral("/none.conf")));
    qputenv("PGSYSCONFDIR", QFile::encodeName(zat::fuzz::workFolder()));
    qputenv("HOME", QFile::encodeName(zat::fuzz::workFolder()));
    return 0;
}

namespace {

QString take(FuzzedDataProvider& in)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(64));
}

// The items of an ODBC connection string as the driver manager and the PostgreSQL driver
// split it: KEY=value; or KEY={value} with "}}" for a brace. Answers false on a value that
// does not end where the grammar says.
bool odbcItems(const QString& s, QList<QPair<QString, QString>>* out)
{
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            return false;
        const QString key = s.mid(i, eq - i);
        QString value;
        qsizetype j = eq + 1;
        if (j < s.size() && s[j] == QLatin1Char('{')) {
            ++j;
            for (;;) {
                if (j >= s.size())
                    return false;
                if (s[j] == QLatin1Char('}')) {
                    if (j + 1 < s.size() && s[j + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (j >= s.size() || s[j] != QLatin1Char(';'))
                return false;
        } else {
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            if (semi < 0)
                return false;
            value = s.mid(j, semi - j);
            j = semi;
        }
        out->append({key, value});
        i = j + 1;
    }
    return true;
}

// The ODBC path's string holds exactly the target's items, each value as it is.
void checkOdbcRebuild(const ConnectionTarget& t)
{
    QString odbc;
    if (!odbcConnectionString(t, &odbc))
        return;
    QList<QPair<QString, QString>> items;
    if (!odbcItems(odbc, &items))
        zat::fuzz::broken("the ODBC path's string does not split into items");
    QList<QPair<QString, QString>> expected{{QStringLiteral("DRIVER"), t.driverName},
                                            {QStringLiteral("SERVER"), t.host}};
    if (t.port > 0)
        expected.append({QStringLiteral("PORT"), QString::number(t.port)});
    expected.append({QStringLiteral("DATABASE"), t.database});
    expected.append({QStringLiteral("UID"), t.user});
    expected.append({QStringLiteral("PWD"), t.password});
    if (items != expected)
        zat::fuzz::broken("a value of the ODBC path's string added or changed an item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool wholeString = in.ConsumeBool();
    if (wholeString) {
        const QString s = QString::fromStdString(in.ConsumeRemainingBytesAsString());
        QString error;
        const auto t = parseConnectionString(s, &error);
        if (!t) {
            if (error.isEmpty())
                zat::fuzz::broken("a refused string without a reason");
            return 0;
        }
        if (t->qtDriver == QLatin1String("QODBC"))
            checkOdbcRebuild(*t);
        return 0;
    }

    const QString user = take(in);
    const QString password = take(in);
    const QString server = take(in);
    const QString driver = in.ConsumeBool() ? QStringLiteral("PostgreSQL") : QStringLiteral("PostgreSQL Unicode");
    const QString s =
        QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
            .arg(connectionStringValue(user), connectionStringValue(password), driver, connectionStringValue(server));
    const auto t = parseConnectionString(s);
    if (!t)
        return 0; // a SERVER value with a port that is no number
    if (t->user != user || t->password != password)
        zat::fuzz::broken("user or password changed on the way through the string");
    if (t->driverName != driver)
        zat::fuzz::broken("a value changed the driver");
    if (t->qtDriver == QLatin1String("QODBC"))
        checkOdbcRebuild(*t);
    return 0;
}
