// Process memory figures shared by the grid and export benchmarks.
#include <QByteArray>
#include <QFile>
#include <QString>

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when unreadable.
double benchStatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Resets the process's peak resident size, so VmHWM tells the peak of one run.
void benchResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
