#pragma once

#include <QString>

namespace loadgen {

struct WorkstationOptions {
    int index = 1;
    int generation = 1;
    qint64 deadlineMs = 0; // ms since the epoch: no action starts after it
    QString out;
    int thinkMinMs = 200, thinkMaxMs = 1000;
    quint32 seed = 1;
};

// One workstation: the program's real start-up signed in as user K, then the mix of actions
// until the deadline. Needs a QApplication.
int runWorkstation(const WorkstationOptions& options);

// The PJF lists a load save writes, by count; shared with the checker.
struct PjfCounts {
    int actividades = 0, comunicaciones = 0, documentos = 0, direcciones = 0;
    QString text() const;
    static PjfCounts parse(const QString& text);
    bool operator==(const PjfCounts&) const = default;
};

} // namespace loadgen
