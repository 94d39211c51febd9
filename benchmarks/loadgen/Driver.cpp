// The driver: starts N workstation processes, keeps the killer and the server restart of a
// fault run on schedule, samples the server's CPU time and connections from /proc, waits for
// the end and prints the figures of the run from the workstations' logs. It creates no Qt
// object, so its forks are plain.
#include "Driver.h"
#include "Journal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace loadgen {
namespace {

// The workstations' login role, whose server processes are counted.
std::string clientRole()
{
    const char* role = std::getenv("ZAT_LOADGEN_CLIENT_ROLE");
    return role && *role ? std::string(role) : std::string("zat_app");
}

// The whole of a small file; empty when it cannot be read (a process of /proc that ended
// between listing and reading answers ESRCH, which a stream would throw on).
std::string readSmallFile(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[4096];
    ssize_t n;
    while (out.size() < 65536 && (n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(fd);
    return out;
}

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// CPU time of the server in clock ticks: the postmaster, the children it has reaped and the
// children alive now. A restart starts a new postmaster; what the old one had spent is kept.
class ServerCpu {
public:
    explicit ServerCpu(std::string dataDir) : m_dataDir(std::move(dataDir)) { }

    void sample()
    {
        const int pm = postmaster();
        if (pm <= 0)
            return; // down for a restart: the next sample finds the new one
        if (pm != m_pid) {
            m_base += m_last;
            m_last = 0;
            m_pid = pm;
        }
        long long total = 0;
        int backends = 0;
        if (const auto s = stat(pm); s.ok)
            total += s.utime + s.stime + s.cutime + s.cstime;
        DIR* d = opendir("/proc");
        if (!d)
            return;
        while (dirent* e = readdir(d)) {
            const int pid = std::atoi(e->d_name);
            if (pid <= 0 || pid == pm)
                continue;
            const auto s = stat(pid);
            if (!s.ok || s.ppid != pm)
                continue;
            total += s.utime + s.stime;
            if (s.name == "postgres" && isClientBackend(pid))
                ++backends;
        }
        closedir(d);
        m_last = std::max(m_last, total);
        m_peakBackends = std::max(m_peakBackends, backends);
    }
    double seconds() const { return double(m_base + m_last) / double(sysconf(_SC_CLK_TCK)); }
    int peakBackends() const { return m_peakBackends; }

private:
    struct Stat {
        bool ok = false;
        int ppid = 0;
        long long utime = 0, stime = 0, cutime = 0, cstime = 0;
        std::string name;
    };
    static Stat stat(int pid)
    {
        Stat s;
        const std::string line = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
        if (line.empty())
            return s;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            return s;
        s.name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::vector<std::string> fields;
        std::string x;
        while (rest >> x && fields.size() < 20)
            fields.push_back(x);
        if (fields.size() < 15)
            return s;
        // Fields after the name, from "state" (3rd field of the file): ppid is the 4th field.
        s.ppid = std::atoi(fields[1].c_str());
        s.utime = std::atoll(fields[11].c_str());
        s.stime = std::atoll(fields[12].c_str());
        s.cutime = std::atoll(fields[13].c_str());
        s.cstime = std::atoll(fields[14].c_str());
        s.ok = true;
        return s;
    }
    // A backend serving a client names its user and database on its command line; the
    // server's own processes (checkpointer, walwriter...) do not.
    static bool isClientBackend(int pid)
    {
        static const std::string prefix = "postgres: " + clientRole() + ' ';
        return readSmallFile("/proc/" + std::to_string(pid) + "/cmdline").rfind(prefix, 0) == 0;
    }
    int postmaster() const
    {
        const int pid = std::atoi(readSmallFile(m_dataDir + "/postmaster.pid").c_str());
        return pid > 0 && ::kill(pid, 0) == 0 ? pid : 0;
    }

    std::string m_dataDir;
    int m_pid = 0;
    long long m_base = 0, m_last = 0;
    int m_peakBackends = 0;
};

struct Child {
    pid_t pid = 0;
    int generation = 0;
    bool running = false;
};

double percentile(std::vector<double>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(double(v.size() - 1) * p + 0.5));
    return v[i];
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

} // namespace

int drive(const DriveOptions& o)
{
    ::mkdir(o.out.c_str(), 0755);
    const std::string slotsPath = o.out + "/slots.bin";
    const int fd = ::open(slotsPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t(sizeof(Slot)) * (o.workers + 1)) != 0) {
        std::fprintf(stderr, "loadgen: cannot create %s: %s\n", slotsPath.c_str(), std::strerror(errno));
        return 2;
    }
    auto* slots = static_cast<Slot*>(
        ::mmap(nullptr, sizeof(Slot) * size_t(o.workers + 1), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    if (slots == MAP_FAILED)
        return 2;

    const int64_t start = nowMs();
    const int64_t deadline = start + int64_t(o.seconds) * 1000;
    std::vector<Child> children(size_t(o.workers + 1));
    auto spawn = [&](int k) {
        Child& c = children[size_t(k)];
        ++c.generation;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A workstation never outlives its driver.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const std::string cfg = o.out + "/cfg/w" + std::to_string(k);
            ::mkdir((o.out + "/cfg").c_str(), 0755);
            ::mkdir(cfg.c_str(), 0700);
            ::setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
            ::setenv("ZAT_INSTANCE_LOCK", (cfg + "/zat.lock").c_str(), 1);
            // What the workstation writes on its own streams goes beside its journal.
            const std::string err = o.out + "/w" + std::to_string(k) + "-" + std::to_string(c.generation) + ".err";
            if (const int efd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); efd >= 0) {
                ::dup2(efd, 1);
                ::dup2(efd, 2);
                ::close(efd);
            }
            const std::string ks = std::to_string(k), gs = std::to_string(c.generation), ds = std::to_string(deadline),
                              t0 = std::to_string(o.thinkMinMs), t1 = std::to_string(o.thinkMaxMs),
                              seed = std::to_string(o.seed * 1000 + k * 17 + c.generation);
            ::execl(o.self.c_str(), o.self.c_str(), "worker", ks.c_str(), gs.c_str(), ds.c_str(), o.out.c_str(),
                    t0.c_str(), t1.c_str(), seed.c_str(), static_cast<char*>(nullptr));
            std::perror("loadgen: exec");
            ::_exit(127);
        }
        c.pid = pid;
        c.running = pid > 0;
    };
    // Sign-ins are staggered over the first seconds, as a site's morning is.
    for (int k = 1; k <= o.workers; ++k) {
        spawn(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, 5000 / std::max(1, o.workers))));
    }

    ServerCpu cpu(o.pgData);
    cpu.sample();
    const double cpuBefore = cpu.seconds();
    std::mt19937 rng(unsigned(o.seed));
    std::ofstream kills(o.out + "/kills.log");
    int killed = 0, respawned = 0;
    int64_t nextKill = o.faults ? start + o.killEverySeconds * 1000 : INT64_MAX;
    int64_t restartAt = o.faults && !o.restartCommand.empty() ? start + int64_t(o.seconds) * 500 : INT64_MAX;
    pid_t restarter = 0;
    int64_t restartBegan = 0, restartEnded = 0;
    int64_t nextSample = nowMs();
    // Every child stops by itself at the deadline; one that does not is stopped a minute later.
    const int64_t hardStop = deadline + 60000;
    std::set<int> pendingRespawn;

    while (true) {
        const int64_t now = nowMs();
        int status = 0;
        pid_t done;
        while ((done = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (done == restarter) {
                restartEnded = now;
                restarter = 0;
                continue;
            }
            for (int k = 1; k <= o.workers; ++k) {
                Child& c = children[size_t(k)];
                if (c.pid != done)
                    continue;
                c.running = false;
                slots[k].inWrite = 0;
                if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && now < deadline - 3000)
                    pendingRespawn.insert(k);
            }
        }
        for (auto it = pendingRespawn.begin(); it != pendingRespawn.end();) {
            spawn(*it);
            ++respawned;
            it = pendingRespawn.erase(it);
        }
        if (now >= nextSample) {
            cpu.sample();
            nextSample = now + 200;
        }
        if (now >= restartAt && restarter == 0 && restartBegan == 0) {
            restartBegan = now;
            restarter = ::fork();
            if (restarter == 0) {
                ::execl("/bin/sh", "sh", "-c", o.restartCommand.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
        }
        if (now >= nextKill && now < deadline - 5000) {
            // A workstation in the middle of a save, looked for during at most two seconds.
            const int64_t until = now + 2000;
            int victim = 0;
            while (!victim && nowMs() < until) {
                const int first = int(rng() % unsigned(o.workers)) + 1;
                for (int i = 0; i < o.workers && !victim; ++i) {
                    const int k = (first - 1 + i) % o.workers + 1;
                    if (children[size_t(k)].running && slots[k].inWrite != 0 && slots[k].pid == children[size_t(k)].pid)
                        victim = k;
                }
                if (!victim)
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (victim) {
                const int action = slots[victim].inWrite;
                ::kill(children[size_t(victim)].pid, SIGKILL);
                ++killed;
                kills << double(nowMs() - start) / 1000 << '\t' << victim << '\t'
                      << (action > 0 && action < kActionCount ? kActions[action] : "?") << '\n';
                kills.flush();
            }
            nextKill = nowMs() + o.killEverySeconds * 1000;
        }
        bool anyRunning = restarter != 0;
        for (int k = 1; k <= o.workers; ++k)
            anyRunning = anyRunning || children[size_t(k)].running;
        if (!anyRunning && pendingRespawn.empty())
            break;
        if (now > hardStop) {
            for (int k = 1; k <= o.workers; ++k)
                if (children[size_t(k)].running)
                    ::kill(children[size_t(k)].pid, SIGKILL);
            std::fprintf(stderr, "loadgen: workstations still running a minute after the end were stopped\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    cpu.sample();
    const double wall = double(nowMs() - start) / 1000;
    const double cpuUsed = cpu.seconds() - cpuBefore;
    ::munmap(slots, sizeof(Slot) * size_t(o.workers + 1));

    // ---- the figures of the run, from the workstations' logs
    struct PerAction {
        std::vector<double> ms;
        int ok = 0, notice = 0, lost = 0, error = 0, unfinished = 0;
    };
    std::map<int, PerAction> per;
    std::map<std::string, int> errorTexts;
    DIR* d = ::opendir(o.out.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (name.size() < 5 || name[0] != 'w' || name.substr(name.size() - 4) != ".log")
            continue;
        std::ifstream f(o.out + "/" + name);
        std::string line;
        std::map<std::string, int> open; // seq -> action
        while (std::getline(f, line)) {
            const auto v = split(line);
            if (v.size() >= 3 && v[0] == "B")
                open[v[1]] = actionCode(v[2]);
            if (v.size() < 6 || v[0] != "C")
                continue;
            open.erase(v[1]);
            const int a = actionCode(v[2]);
            if (a < 0)
                continue;
            PerAction& p = per[a];
            if (v[4] == "ok" || v[4] == "notice") {
                ++(v[4] == "ok" ? p.ok : p.notice);
                p.ms.push_back(std::atof(v[3].c_str()));
                if (v[4] == "notice")
                    ++errorTexts[kActions[a] + std::string(" (stored, then): ")
                                 + (v.size() > 6 ? v[6].substr(0, 200) : "")];
            } else if (v[4] == "lost" || v[4] == "unknown") {
                ++p.lost;
            } else {
                ++p.error;
                ++errorTexts[kActions[a] + std::string(": ") + (v.size() > 6 ? v[6].substr(0, 200) : "")];
            }
        }
        for (const auto& [seq, a] : open)
            if (a >= 0)
                ++per[a].unfinished;
    }
    if (d)
        ::closedir(d);

    int totalOk = 0, totalNotice = 0, totalLost = 0, totalError = 0, totalUnfinished = 0;
    std::printf("\n%d workstations, %d s%s: %.1f s from the first start to the last end\n", o.workers, o.seconds,
                o.faults ? " with faults" : "", wall);
    std::printf("%-14s %8s %7s %7s %7s %7s %9s %9s %9s\n", "action", "ok", "notices", "errors", "lost", "killed",
                "p50 ms", "p95 ms", "p99 ms");
    for (int a = 0; a < kActionCount; ++a) {
        PerAction& p = per[a];
        std::printf("%-14s %8d %7d %7d %7d %7d %9.1f %9.1f %9.1f\n", kActions[a], p.ok, p.notice, p.error, p.lost,
                    p.unfinished, percentile(p.ms, 0.50), percentile(p.ms, 0.95), percentile(p.ms, 0.99));
        totalOk += p.ok;
        totalNotice += p.notice;
        totalLost += p.lost;
        totalError += p.error;
        totalUnfinished += p.unfinished;
    }
    std::printf("actions: %d ok, %d stored with a notice after the commit, %d errors, %d failed on the lost connection "
                "(expected with faults), %d cut by a kill\n",
                totalOk, totalNotice, totalError, totalLost, totalUnfinished);
    std::printf("throughput: %.1f actions/s\n", double(totalOk + totalNotice) / std::max(1.0, double(o.seconds)));
    std::printf("server CPU: %.1f s over %.1f s (%.2f cores on average of %ld online)\n", cpuUsed, wall,
                cpuUsed / std::max(1.0, wall), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("peak client connections (server backends of user %s, sampled every 200 ms): %d for %d workstations\n",
                clientRole().c_str(), cpu.peakBackends(), o.workers);
    if (o.faults)
        std::printf("faults: %d workstations killed in the middle of a save and %d started again; server restart %s\n",
                    killed, respawned,
                    restartBegan ? ("at " + std::to_string((restartBegan - start) / 1000) + " s, took "
                                    + std::to_string(restartEnded - restartBegan) + " ms")
                                       .c_str()
                                 : "not done");
    int shown = 0;
    for (const auto& [text, n] : errorTexts) {
        if (shown++ == 10)
            break;
        std::printf("  x%d  %s\n", n, text.c_str());
    }
    std::ofstream summary(o.out + "/summary.tsv");
    summary << "workers\t" << o.workers << "\nok\t" << totalOk << "\nnotices\t" << totalNotice << "\nerrors\t"
            << totalError << "\nlost\t" << totalLost << "\nkilled\t" << killed << "\nactions_per_second\t"
            << double(totalOk) / std::max(1.0, double(o.seconds)) << "\ncpu_cores\t" << cpuUsed / std::max(1.0, wall)
            << "\npeak_backends\t" << cpu.peakBackends() << '\n';
    for (int a = 0; a < kActionCount; ++a)
        summary << "p95_" << kActions[a] << '\t' << percentile(per[a].ms, 0.95) << "\nerrors_" << kActions[a] << '\t'
                << per[a].error << '\n';
    // Without faults injected, a lost connection is a failure of the run as well.
    return totalError == 0 && (o.faults || totalLost + totalNotice == 0) ? 0 : 1;
}

} // namespace loadgen
