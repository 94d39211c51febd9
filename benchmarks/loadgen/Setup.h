#pragma once

#include <QString>

namespace loadgen {

// MainConnection and SharedConnection on the server the ZAT_BENCH_* variables name.
bool openAdminConnections();
// Creates (or resets) the users of `workers` workstations and writes users.tsv and baseline.tsv.
int setup(int workers, const QString& out);
// The consistency queries after a run; answers 0 when every check holds. `snapshot`: the
// database is a copy taken during the run.
int check(const QString& out, bool snapshot = false);

} // namespace loadgen
