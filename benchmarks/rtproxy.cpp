// A loopback TCP proxy to a PostgreSQL server that adds a fixed delay to every round trip.
// Each chunk the client sends is held DELAY ms before it is forwarded, so each request-answer
// exchange costs DELAY ms more, as on a network with that round-trip time (a chunk that
// arrives while an earlier one is held waits for it too). It counts round trips: every client
// chunk that follows an answer from the server starts one.
//
//   rtproxy --delay-ms 0.5 --target /socket/dir/.s.PGSQL.5432 [--port-file FILE]
//           [--stats-file FILE] [--lifetime 900]
//
// Listens on 127.0.0.1 at a free port (written to --port-file, else printed), forwards to the
// server's Unix socket, and ends by itself after --lifetime seconds or on SIGTERM. The count so
// far is in --stats-file ("round_trips N"), rewritten at every new round trip. The proxy's own
// cost shows in a run with --delay-ms 0. --trace FILE (or RTPROXY_TRACE in the environment)
// appends each round trip's protocol messages to FILE, with the statements' text, to see what
// an action sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_stop{false};
std::atomic<long> g_roundTrips{0};
std::mutex g_statsMutex;
std::string g_statsPath;
std::mutex g_traceMutex;
std::string g_tracePath;
std::atomic<int> g_connections{0};

// Splits the client's byte stream into protocol messages for the trace; a message may span
// chunks. The first message (startup, or an SSL or GSS request before it) has no type byte.
class MessageTrace {
public:
    explicit MessageTrace(int connection) : m_connection(connection) { }
    void chunk(const char* data, ssize_t n, long trip)
    {
        m_buf.append(data, size_t(n));
        std::string line;
        for (;;) {
            const size_t head = m_started ? 5 : 4;
            if (m_buf.size() < head)
                break;
            const unsigned char* b = reinterpret_cast<const unsigned char*>(m_buf.data()) + (m_started ? 1 : 0);
            const size_t len = (size_t(b[0]) << 24) | (size_t(b[1]) << 16) | (size_t(b[2]) << 8) | size_t(b[3]);
            const size_t total = len + (m_started ? 1 : 0);
            if (len < 4 || m_buf.size() < total)
                break;
            if (!m_started) {
                const unsigned char* c = b + 4;
                const unsigned code =
                    (unsigned(c[0]) << 24) | (unsigned(c[1]) << 16) | (unsigned(c[2]) << 8) | unsigned(c[3]);
                line += code == 80877103 ? " [ssl-request]" : code == 80877104 ? " [gss-request]" : " [startup]";
                m_started = code != 80877103 && code != 80877104;
            } else {
                const char type = m_buf[0];
                line += ' ';
                line += type;
                std::string body = m_buf.substr(5, total - 5);
                // Parse: name NUL sql NUL; Query: sql NUL.
                if (type == 'Q' || type == 'P') {
                    size_t at = 0;
                    if (type == 'P')
                        at = body.find('\0') + 1;
                    std::string sql = body.substr(at, body.find('\0', at) - at);
                    for (char& ch : sql)
                        if (ch == '\n' || ch == '\t')
                            ch = ' ';
                    line += "{" + sql.substr(0, 300) + "}";
                }
            }
            m_buf.erase(0, total);
        }
        std::lock_guard<std::mutex> lock(g_traceMutex);
        if (FILE* f = std::fopen(g_tracePath.c_str(), "a")) {
            std::fprintf(f, "conn %d trip %ld:%s\n", m_connection, trip, line.c_str());
            std::fclose(f);
        }
    }

private:
    int m_connection;
    bool m_started = false;
    std::string m_buf;
};

void writeStats()
{
    if (g_statsPath.empty())
        return;
    std::lock_guard<std::mutex> lock(g_statsMutex);
    const std::string tmp = g_statsPath + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "round_trips %ld\n", g_roundTrips.load());
        std::fclose(f);
        std::rename(tmp.c_str(), g_statsPath.c_str());
    }
}

bool sendAll(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

int connectTarget(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof addr.sun_path) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void serve(int client, std::string target, std::chrono::nanoseconds delay)
{
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int server = connectTarget(target);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::atomic<bool> answered{true};
    MessageTrace trace(++g_connections);
    // A request is one chunk followed by a wait for the answer: holding it in the reading
    // thread delays each round trip by exactly the delay.
    std::thread up([&] {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            const auto due = Clock::now() + delay;
            if (answered.exchange(false)) {
                ++g_roundTrips;
                writeStats();
            }
            if (!g_tracePath.empty())
                trace.chunk(buf, n, g_roundTrips.load());
            std::this_thread::sleep_until(due);
            if (!sendAll(server, buf, n))
                break;
        }
        ::shutdown(server, SHUT_RDWR);
        ::shutdown(client, SHUT_RDWR);
    });
    std::thread down([&] {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            answered = true;
            if (!sendAll(client, buf, n))
                break;
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    });
    up.join();
    down.join();
    ::close(server);
    ::close(client);
}

[[noreturn]] void usage()
{
    std::fprintf(
        stderr,
        "rtproxy --delay-ms MS --target UNIX_SOCKET [--port-file F] [--stats-file F] [--lifetime S] [--trace F]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    double delayMs = -1, lifetime = 900;
    std::string target, portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            usage();
        const char* v = argv[++i];
        if (a == "--delay-ms")
            delayMs = std::atof(v);
        else if (a == "--target")
            target = v;
        else if (a == "--port-file")
            portFile = v;
        else if (a == "--stats-file")
            g_statsPath = v;
        else if (a == "--lifetime")
            lifetime = std::atof(v);
        else if (a == "--trace")
            g_tracePath = v;
        else
            usage();
    }
    if (delayMs < 0 || target.empty())
        usage();
    if (g_tracePath.empty())
        if (const char* t = std::getenv("RTPROXY_TRACE"))
            g_tracePath = t;
    std::signal(SIGTERM, [](int) { g_stop = true; });
    std::signal(SIGINT, [](int) { g_stop = true; });

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("rtproxy");
        return 1;
    }
    const int port = ntohs(addr.sin_port);
    if (portFile.empty()) {
        std::printf("%d\n", port);
        std::fflush(stdout);
    } else {
        const std::string tmp = portFile + ".tmp";
        if (FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fprintf(f, "%d\n", port);
            std::fclose(f);
            std::rename(tmp.c_str(), portFile.c_str());
        }
    }
    writeStats();
    const auto delay = std::chrono::nanoseconds(static_cast<long long>(delayMs * 1e6));
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lifetime));
    while (!g_stop) {
        if (Clock::now() > end) {
            std::fprintf(stderr, "rtproxy: lifetime over, stopping\n");
            break;
        }
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::thread(serve, client, target, delay).detach();
    }
    ::close(listener);
    return 0;
}
