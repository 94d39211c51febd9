// Password guessing against the server's sign-in: 50 connections of the client's login guess
// while another signed-in user reads the PJF list, in phases of one run. Each phase prints the
// reader's p50/p95 against the quiet phase, the peak memory of the server (the sum of the
// proportional set size, PSS, of the postmaster and all its children, sampled every 50 ms from
// /proc) and what the guessers were answered. Run by benchmarks/run_intentos.sh.
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

PGconn* connect(const std::string& user, const std::string& password)
{
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const std::string host = env("PGHOST"), port = env("PGPORT");
    const char* values[] = {host.c_str(), port.c_str(), "bench", user.c_str(), password.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "connection failed: %s", PQerrorMessage(c));
        std::exit(1);
    }
    return c;
}

void exec(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

// The sign-in as the program sends it; answers resultado (-1 on an error).
int signIn(PGconn* c, const std::string& user, const std::string& password, int* wait = nullptr)
{
    const char* values[] = {user.c_str(), password.c_str(), "bench"};
    PGresult* r = PQexecParams(c, "CALL zat_sesion.ingresar($1, $2, $3, NULL, NULL, NULL, NULL, NULL, NULL)", 3,
                               nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const int result = ok ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
    if (wait)
        *wait = ok ? std::atoi(PQgetvalue(r, 0, 5)) : 0;
    PQclear(r);
    return result;
}

// Kilobytes of the field ("Pss:", "Rss:") in /proc/PID/smaps_rollup; 0 when unreadable.
long rollup(int pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

std::vector<int> serverProcesses(int postmaster)
{
    std::vector<int> pids{postmaster};
    DIR* d = opendir("/proc");
    while (dirent* e = readdir(d)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string s;
        std::getline(stat, s);
        const auto close = s.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(s.substr(close + 2));
        char state;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == postmaster)
            pids.push_back(pid);
    }
    closedir(d);
    return pids;
}

struct Phase {
    const char* name;
    std::string setup; // owner statements before the phase
    bool guessers;
    bool manyUsers;     // each guesser at its own user, else all at admin
    bool flood = false; // asks again at once after a refusal, instead of waiting it out
    bool plain = false; // no sign-in at all: SELECT 1 without pause (what any flood costs)
};

struct Outcome {
    std::vector<double> reads; // ms
    long peakPssKb = 0, peakRssKb = 0;
    std::map<int, long> answers;
    double seconds = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main()
{
    const std::string app = env("ZAT_PG_APP_USER"), appPassword = env("ZAT_PG_APP_PASSWORD");
    const int postmaster = std::atoi(env("ZAT_BENCH_POSTMASTER").c_str());
    const int guessers = 50;
    const double seconds = std::atof(env("ZAT_BENCH_SECONDS").empty() ? "10" : env("ZAT_BENCH_SECONDS").c_str());

    PGconn* owner = connect(env("ZAT_PG_USER"), env("ZAT_PG_PASSWORD"));
    // One user per guesser, with admin's stored password (so each check costs what it costs).
    for (int i = 1; i <= guessers; ++i)
        exec(owner, "SELECT zat_setup.crear_administrador('adivinado" + std::to_string(i)
                        + "', (SELECT clave FROM pjf WHERE id_pjf = 1), 'Adivinado " + std::to_string(i) + "')");

    PGconn* reader = connect(app, appPassword);
    if (signIn(reader, "lfernandez", "usuario2024") != 1) {
        std::fprintf(stderr, "the reader could not sign in\n");
        return 1;
    }
    const char* read = "SELECT * FROM vw_pjf WHERE upper(nombre_cliente) LIKE '%A%' ORDER BY nombre_cliente LIMIT 100";

    const std::string reset =
        "DELETE FROM zat_sesion.intentos; UPDATE zat_sesion.ajustes_ingreso SET fallos_sin_espera = 5;"
        "DELETE FROM zat_sesion.ranuras; INSERT INTO zat_sesion.ranuras SELECT generate_series(1, 4);";
    const std::vector<Phase> phases = {
        {"quiet (the reader alone)", reset, false, false},
        {"50 guessers at one user", reset, true, false},
        {"50 guessers at 50 users", reset, true, true},
        {"50 flooders at one user (no pause)", reset, true, false, true},
        {"50 flooders at 50 users (no pause)", reset, true, true, true},
        {"50 connections of SELECT 1 (no pause)", reset, true, false, true, true},
        {"50 at 50, no waits (slots only)",
         reset + "UPDATE zat_sesion.ajustes_ingreso SET fallos_sin_espera = 1000000;", true, true},
        {"50 at 50, no waits, 50 slots (no limit)",
         reset
             + "UPDATE zat_sesion.ajustes_ingreso SET fallos_sin_espera = 1000000;"
               "INSERT INTO zat_sesion.ranuras SELECT generate_series(5, 50);",
         true, true},
        {"quiet again (the reader alone)", reset, false, false},
    };

    std::vector<PGconn*> pool;
    for (int i = 0; i < guessers; ++i)
        pool.push_back(connect(app, appPassword));

    double quietP95 = 0;
    std::printf("%-40s %7s %8s %8s %7s %9s %9s  %s\n", "phase", "reads", "p50 ms", "p95 ms", "p95/q", "PSS MiB",
                "RSS MiB", "guesses answered (result: count)");
    for (const Phase& phase : phases) {
        exec(owner, phase.setup);
        Outcome out;
        std::atomic<bool> stop{false};
        std::mutex m;
        std::thread sampler([&] {
            while (!stop) {
                long pss = 0, rss = 0;
                for (int pid : serverProcesses(postmaster)) {
                    pss += rollup(pid, "Pss:");
                    rss += rollup(pid, "Rss:");
                }
                out.peakPssKb = std::max(out.peakPssKb, pss);
                out.peakRssKb = std::max(out.peakRssKb, rss);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::vector<std::thread> threads;
        if (phase.guessers)
            for (int i = 0; i < guessers; ++i)
                threads.emplace_back([&, i] {
                    const std::string user = phase.manyUsers ? "adivinado" + std::to_string(i + 1) : "admin";
                    std::map<int, long> mine;
                    for (long n = 0; !stop && phase.plain; ++n) {
                        PGresult* r = PQexec(pool[size_t(i)], "SELECT 1");
                        ++mine[PQresultStatus(r) == PGRES_TUPLES_OK ? 0 : -1];
                        PQclear(r);
                    }
                    for (long n = 0; !stop && !phase.plain; ++n) {
                        int wait = 0;
                        const int result = signIn(pool[size_t(i)], user, "adivina" + std::to_string(n), &wait);
                        ++mine[result];
                        // A guesser gains nothing by asking during a wait (every answer is the
                        // same refusal), so it sleeps it out, in steps so the phase can end;
                        // a flooder asks on.
                        if (phase.flood)
                            continue;
                        const auto until = Clock::now()
                                           + std::chrono::milliseconds(result == 4   ? 1000 * wait
                                                                       : result == 5 ? 20
                                                                                     : 0);
                        while (!stop && Clock::now() < until)
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    std::lock_guard<std::mutex> lock(m);
                    for (auto [k, v] : mine)
                        out.answers[k] += v;
                });
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            const auto a = Clock::now();
            PGresult* r = PQexec(reader, read);
            if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) == 0) {
                std::fprintf(stderr, "read failed: %s", PQresultErrorMessage(r));
                return 1;
            }
            PQclear(r);
            out.reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop = true;
        for (auto& t : threads)
            t.join();
        sampler.join();
        out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double p95 = percentile(out.reads, 0.95);
        if (quietP95 == 0)
            quietP95 = p95;
        std::string answers;
        for (auto [k, v] : out.answers)
            answers += std::to_string(k) + ": " + std::to_string(v) + "  ";
        std::printf("%-40s %7zu %8.2f %8.2f %6.2fx %9.0f %9.0f  %s\n", phase.name, out.reads.size(),
                    percentile(out.reads, 0.5), p95, p95 / quietP95, double(out.peakPssKb) / 1024,
                    double(out.peakRssKb) / 1024, answers.c_str());
        std::fflush(stdout);
    }
    std::printf("results: 1 signed in, 3 wrong password, 4 refused during the wait, 5 busy (no free slot); "
                "0 a SELECT 1\n");
    for (PGconn* c : pool)
        PQfinish(c);
    PQfinish(reader);
    PQfinish(owner);
    return 0;
}
