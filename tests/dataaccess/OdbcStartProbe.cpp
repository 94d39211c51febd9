#include "dataaccess/ClsConnection.h"

#include <QCoreApplication>
#include <cstdio>

// One program start on the ODBC path: opens the connection string it is given and runs one
// statement. Exit 0 when both worked.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    belvar::ClsConnection conn;
    conn.setTimeOut(30);
    if (!conn.OpenConnection(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(conn.error()));
        return 1;
    }
    conn.setSql(QStringLiteral("select 1"));
    try {
        conn.Execute();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
