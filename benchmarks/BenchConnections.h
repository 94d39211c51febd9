#pragma once

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"

#include <QString>

// Opens the program's main and shared connections on the benchmark's server (the ZAT_BENCH_*
// variables bench_server.sh exports); a failure ends the benchmark.
inline void benchOpenProgramConnections()
{
    const QString cs = QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3;")
                           .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"),
                                qEnvironmentVariable("ZAT_BENCH_SERVER"));
    belvar::OpenError error;
    if (!belvar::openDatabase(QStringLiteral("MainConnection"), cs, 10, &error))
        qFatal("%s", qPrintable(error.description));
    // The browser's list reads on the program-wide shared connection.
    if (!zat::SharedConnection().OpenConnection(cs))
        qFatal("%s", qPrintable(zat::SharedConnection().error()));
}
