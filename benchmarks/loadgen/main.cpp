// The load generator: N workstations of the program against one server, as separate
// processes, for a bounded time. Run it with benchmarks/run_load.sh, which starts the server,
// loads the demo data, runs, checks and stops the server.
//   loadgen setup N OUT          the users of N workstations, and the server's state before
//   loadgen drive OPTIONS        the workstations, the faults and the figures (no Qt here)
//   loadgen worker K G DEADLINE OUT THINKMIN THINKMAX SEED   one workstation (started by drive)
//   loadgen check OUT [--snapshot]  the consistency queries after the run (on a copy taken
//                                during it)
#include "Driver.h"
#include "Setup.h"
#include "Workstation.h"

#include "core/ProgramPaths.h"
#include "dataaccess/ConnectionString.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: loadgen setup N OUT | check OUT [--snapshot] | worker ... |\n"
                         "       drive --workers N --seconds S --out DIR --pgdata DIR [--think MIN MAX] [--faults]\n"
                         "             [--kill-every S] [--restart-command CMD] [--seed N]\n");
    return 2;
}

int driveFromArgs(int argc, char** argv)
{
    loadgen::DriveOptions o;
    char resolved[4096];
    o.self = ::realpath("/proc/self/exe", resolved) ? resolved : argv[0];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--workers")
            o.workers = std::atoi(next().c_str());
        else if (a == "--seconds")
            o.seconds = std::atoi(next().c_str());
        else if (a == "--out")
            o.out = next();
        else if (a == "--pgdata")
            o.pgData = next();
        else if (a == "--think") {
            o.thinkMinMs = std::atoi(next().c_str());
            o.thinkMaxMs = std::atoi(next().c_str());
        } else if (a == "--faults")
            o.faults = true;
        else if (a == "--kill-every")
            o.killEverySeconds = std::atoi(next().c_str());
        else if (a == "--restart-command")
            o.restartCommand = next();
        else if (a == "--seed")
            o.seed = std::atoi(next().c_str());
        else
            return usage();
    }
    // Bounded in count and time whatever is asked.
    if (o.out.empty() || o.workers < 1 || o.workers > 1000 || o.seconds < 1 || o.seconds > 4 * 3600 || o.thinkMinMs < 0
        || o.thinkMaxMs < o.thinkMinMs || o.killEverySeconds < 1)
        return usage();
    return loadgen::drive(o);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    if (mode == "drive")
        return driveFromArgs(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZAT"));
    QApplication::setApplicationName(QStringLiteral("ZAT"));
    belvar::ensurePrivateOdbcConfig();
    if (mode == "setup" && argc == 4)
        return loadgen::setup(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == "check" && argc == 3)
        return loadgen::check(QString::fromLocal8Bit(argv[2]));
    if (mode == "check" && argc == 4 && std::strcmp(argv[3], "--snapshot") == 0)
        return loadgen::check(QString::fromLocal8Bit(argv[2]), true);
    if (mode == "worker" && argc == 9) {
        zat::setProgramDir(qEnvironmentVariable("ZAT_LOADGEN_PROGRAM"));
        zat::setProgramName(QStringLiteral("zat"));
        loadgen::WorkstationOptions o;
        o.index = std::atoi(argv[2]);
        o.generation = std::atoi(argv[3]);
        o.deadlineMs = std::atoll(argv[4]);
        o.out = QString::fromLocal8Bit(argv[5]);
        o.thinkMinMs = std::atoi(argv[6]);
        o.thinkMaxMs = std::atoi(argv[7]);
        o.seed = quint32(std::strtoul(argv[8], nullptr, 10));
        return loadgen::runWorkstation(o);
    }
    return usage();
}
