#pragma once

#include <string>

namespace loadgen {

struct DriveOptions {
    std::string self;   // this program, started again as each workstation
    std::string out;    // the run's folder
    std::string pgData; // the server's data folder (postmaster.pid)
    int workers = 4;
    int seconds = 20;
    int thinkMinMs = 200, thinkMaxMs = 1000;
    bool faults = false;
    int killEverySeconds = 3;
    std::string restartCommand; // run once half-way through a fault run
    int seed = 1;
};

// Answers 0 when no workstation met an error.
int drive(const DriveOptions& options);

} // namespace loadgen
