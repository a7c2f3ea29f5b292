// The status page server under load, in the thread that also runs the tool, as in the program:
// requests per second from 50 clients that keep asking while a stand-in install runs, the
// install's throughput with and without them, a robustness run of misbehaving clients after
// which no descriptor is left open and the page is still served, and the JSON answer for a
// queue of 20,000 jobs changing as a run goes on, with the longest stall of the event loop.
// Run by hand: build/bm_statuspage
#include "BenchSupport.h"

#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "platform/Waits.h"
#include "status_server/StatusAnswers.h"
#include "status_server/StatusPage.h"
#include "status_server/StatusPageServer.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kImageMegabytes = 64;
constexpr int kRateKiBps = 16 * 1024; // the stand-in's pace: a job of about four seconds
constexpr int kClients = 50;

QString Tool() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump");
}

// The stand-in tool's state in a folder of its own, with one disk and one image.
struct Stage {
    Stage() {
        qputenv("HDL_DUMP_SIM_HOME",
                QDir(dir.path()).filePath(QStringLiteral("sim")).toLocal8Bit());
        image = QDir(dir.path()).filePath(QStringLiteral("bench.iso"));
        ok = run({QStringLiteral("sim_add_disk"), QStringLiteral("hdd1:"),
                  QStringLiteral("4000000"), QStringLiteral("formatted")}) &&
             run({QStringLiteral("sim_make_image"), image, QStringLiteral("cd"),
                  QStringLiteral("BENCH"), QStringLiteral("SLUS_210.01"),
                  QString::number(kImageMegabytes)}) &&
             run({QStringLiteral("sim_rate"), QString::number(kRateKiBps)});
    }
    bool run(const QStringList& args) {
        QProcess p;
        p.start(Tool(), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    // One install through the program's runner; the megabytes per second it reached, or 0.
    double install(cStdIO& runner) {
        const QString name = QStringLiteral("Bench %1").arg(++games);
        QElapsedTimer clock;
        clock.start();
        const QString output = runner.ExecuteCommand(
            QuoteArg(Tool()) + QStringLiteral(" inject_cd hdd1: \"") + name +
            QStringLiteral("\" ") + QuoteArg(image) + QStringLiteral(" SLUS_210.01"));
        const double seconds = clock.nsecsElapsed() / 1e9;
        run({QStringLiteral("delete"), QStringLiteral("hdd1:"), name});
        if (!output.contains(QStringLiteral("100%")))
            return 0;
        return kImageMegabytes / seconds;
    }
    QTemporaryDir dir;
    QString image;
    bool ok = false;
    int games = 0;
};

StatusPageValues Values() {
    StatusPageValues v;
    v.task = QStringLiteral("Install Game: Bench");
    v.currentPercent = QStringLiteral("45");
    v.currentElapsed = QStringLiteral("00:00:02");
    v.remaining = QStringLiteral("Time Remaining: 0:02");
    v.speed = QStringLiteral("16.00 MB/sec");
    v.overallPercent = QStringLiteral("45");
    v.jobNumber = 1;
    v.jobCount = 1;
    v.overallElapsed = QStringLiteral("00:00:02");
    return v;
}

QByteArray ValuesAnswer(const StatusTarget& target) {
    return target.request == StatusRequest::Json ? BuildStatusJson(Values())
                                                 : BuildStatusPage(Values());
}

int Connect(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Everything until the server closes; the byte count, or -1 on an error.
long ReadToEnd(int fd) {
    char buffer[4096];
    long total = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return total;
        if (n < 0)
            return -1;
        total += n;
    }
}

// One whole request; true when a complete page came back.
bool FetchPage(quint16 port, long pageBytes) {
    const int fd = Connect(port);
    if (fd < 0)
        return false;
    static const char request[] = "GET / HTTP/1.0\r\n\r\n";
    const bool sent = SendAll(fd, request, sizeof request - 1);
    const long got = sent ? ReadToEnd(fd) : -1;
    ::close(fd);
    return got == pageBytes;
}

// Waits with the event loop running until done(); a timer wakes the loop, since threads that
// end raise no event of their own.
void WaitWithTicks(const std::function<bool()>& done, int timeoutMs) {
    QTimer tick;
    tick.start(10);
    WaitUntil(done, timeoutMs);
}

int OpenDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

// 50 clients asking for the page again and again, each on its own thread, until stopped.
class Load {
public:
    Load(quint16 port, long pageBytes) {
        for (int i = 0; i < kClients; ++i)
            m_threads.emplace_back([this, port, pageBytes] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                    if (FetchPage(port, pageBytes))
                        m_served.fetch_add(1, std::memory_order_relaxed);
                    else
                        m_failed.fetch_add(1, std::memory_order_relaxed);
                }
                --m_running;
            });
    }
    ~Load() { stop(); }
    // The server lives in this thread: it goes on answering until the last client is done.
    void stop() {
        m_stop = true;
        WaitWithTicks([this] { return m_running.load() == 0; }, 30000);
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }
    long served() const { return m_served; }
    long failed() const { return m_failed; }

private:
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_running{kClients};
    std::atomic<long> m_served{0};
    std::atomic<long> m_failed{0};
};

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The install alone, then with 50 clients asking for the page throughout.
void BM_StatusPageUnderLoad(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("the stand-in tool could not be set up");
        return;
    }
    StatusPageServer server(ValuesAnswer);
    // The 50 clients all come from the loopback address; each may have its last connection
    // still closing as it opens the next.
    StatusPageServer::Limits limits;
    limits.connectionsPerAddress = 3 * kClients;
    server.setLimits(limits);
    if (!server.listen(QHostAddress::LocalHost, FreePort())) {
        state.SkipWithError("no port");
        return;
    }
    const long pageBytes = BuildStatusPage(Values()).size();
    cStdIO runner;
    double alone = 0, loaded = 0, requestsPerSecond = 0;
    long failed = 0;
    for (auto _ : state) {
        alone = stage.install(runner);
        Load load(server.port(), pageBytes);
        QElapsedTimer clock;
        clock.start();
        loaded = stage.install(runner);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const long served = load.served();
        load.stop();
        requestsPerSecond = served / seconds;
        failed = load.failed();
        WaitWithTicks([&] { return server.openConnections() == 0; }, 10000);
    }
    state.counters["requests_per_s"] = requestsPerSecond;
    state.counters["failed_requests"] = static_cast<double>(failed);
    state.counters["job_MBps_alone"] = alone;
    state.counters["job_MBps_loaded"] = loaded;
    state.counters["job_kept_percent"] = alone > 0 ? 100.0 * loaded / alone : 0;
}
BENCHMARK(BM_StatusPageUnderLoad)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// 10,000 clients that misbehave: junk, oversized requests, a method other than GET, silence,
// and requests trickled slower than the server waits. Afterwards no descriptor is left over
// and a browser's request still gets the page.
void BM_StatusPageRobustness(benchmark::State& state) {
    constexpr int kBadClients = 10000;
    constexpr int kThreads = 200;
    StatusPageServer server(ValuesAnswer);
    StatusPageServer::Limits limits;
    limits.requestTimeoutMs = 1000;
    server.setLimits(limits);
    if (!server.listen(QHostAddress::LocalHost, FreePort())) {
        state.SkipWithError("no port");
        return;
    }
    const quint16 port = server.port();
    const long pageBytes = BuildStatusPage(Values()).size();
    int before = 0, after = 0;
    std::atomic<int> answeredBad{0};
    for (auto _ : state) {
        before = OpenDescriptors();
        std::atomic<int> next{0};
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                const QByteArray oversized(64 * 1024, 'G');
                for (int i = next++; i < kBadClients; i = next++) {
                    const int fd = Connect(port);
                    if (fd < 0)
                        continue;
                    switch (i % 5) {
                    case 0:
                        SendAll(fd, "\x16\x03\x01\x02\x00junk\r\n\r\n", 13);
                        break;
                    case 1:
                        SendAll(fd, oversized.constData(), static_cast<size_t>(oversized.size()));
                        break;
                    case 2:
                        SendAll(fd, "POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 43);
                        break;
                    case 3:
                        break; // silent
                    case 4:    // a byte every 150 ms: slower than the server waits
                        for (const char c : QByteArray("GET / HTTP/1.0\r\n\r\n")) {
                            if (!SendAll(fd, &c, 1))
                                break;
                            ::usleep(150000);
                        }
                        break;
                    }
                    char buffer[256];
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n > 0)
                        ++answeredBad;
                    ::close(fd);
                }
                --running;
            });
        WaitWithTicks([&] { return running.load() == 0; }, 600000);
        for (std::thread& t : threads)
            t.join();
        WaitWithTicks([&] { return server.openConnections() == 0; }, 10000);
        after = OpenDescriptors();
        std::atomic<bool> stillServes{false};
        std::thread browser([&] { stillServes = FetchPage(port, pageBytes); });
        WaitWithTicks([&] { return stillServes.load(); }, 10000);
        browser.join();
        if (!stillServes)
            state.SkipWithError("the page is no longer served");
    }
    state.counters["bad_clients"] = kBadClients;
    state.counters["bad_clients_answered"] = answeredBad.load();
    state.counters["fds_before"] = before;
    state.counters["fds_after"] = after;
    state.counters["fds_left_over"] = after - before;
}
BENCHMARK(BM_StatusPageRobustness)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Everything until the server closes, or empty on an error.
QByteArray FetchAll(quint16 port, const QByteArray& request) {
    const int fd = Connect(port);
    if (fd < 0)
        return {};
    QByteArray got;
    if (SendAll(fd, request.constData(), static_cast<size_t>(request.size()))) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (n < 0)
                    got.clear();
                break;
            }
            got.append(buffer, n);
        }
    }
    ::close(fd);
    return got;
}

// A queue of 2,000 or 20,000 jobs; 20 clients ask for the JSON answer (pages all over the queue)
// and the page as fast as they are answered, for five seconds, while the run changes its progress
// ten times a second and a job's result four times a second. A 1 ms timer on the server's
// thread measures how long the event loop is kept from it: the longest gap and the 99.9th
// percentile. Answers are built once per change, so the stalls do not grow with the queue.
void BM_StatusJsonLargeQueue(benchmark::State& state) {
    const int kJobs = static_cast<int>(state.range(0));
    constexpr int kJsonClients = 20;
    JobQueue queue;
    for (int i = 1; i <= kJobs; ++i)
        queue.setJobCommand(
            queue.AddJob(QStringLiteral("Install"),
                         QStringLiteral("/home/user/PS2 Games/Collection/game %1.iso").arg(i),
                         QStringLiteral("hdd1:"), QStringLiteral("Game Number %1").arg(i),
                         QStringLiteral("SLUS_200.01"), QStringLiteral("DVD-ROM"), QString()),
            QStringLiteral("inject_dvd hdd1: \"Game Number %1\" game.iso SLUS_200.01").arg(i));
    if (queue.jobCount() != kJobs) {
        state.SkipWithError("the queue did not take the jobs");
        return;
    }
    RunProgress progress;
    progress.startRun();
    progress.setTask(QStringLiteral("Installing [Game Number 1] onto Device [hdd1:]"));
    StatusAnswers answers(progress, queue);
    StatusPageServer server([&](const StatusTarget& t) { return answers.answer(t); });
    StatusPageServer::Limits limits;
    // Each client may have its last connection still closing as it opens the next.
    limits.connectionsPerAddress = 3 * kJsonClients;
    server.setLimits(limits);
    if (!server.listen(QHostAddress::LocalHost, FreePort())) {
        state.SkipWithError("no port");
        return;
    }
    const quint16 port = server.port();
    double maxStallMs = 0, p999StallMs = 0, requestsPerSecond = 0;
    long failed = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<long> served{0}, bad{0};
        std::atomic<int> running{kJsonClients};
        std::vector<std::thread> clients;
        for (int c = 0; c < kJsonClients; ++c)
            clients.emplace_back([&, c] {
                for (long n = c; !stop.load(std::memory_order_relaxed); n += kJsonClients) {
                    const QByteArray request =
                        n % 4 == 0
                            ? QByteArray("GET / HTTP/1.0\r\n\r\n")
                            : "GET /status.json?from=" + QByteArray::number(n * 97 % kJobs + 1) +
                                  " HTTP/1.0\r\n\r\n";
                    const QByteArray got = FetchAll(port, request);
                    if (got.startsWith("HTTP/1.0 200 OK") &&
                        (got.endsWith("}") || got.endsWith("</html>\r\n")))
                        ++served;
                    else
                        ++bad;
                }
                --running;
            });

        int step = 0;
        QTimer changes;
        QObject::connect(&changes, &QTimer::timeout, [&] {
            ++step;
            RunProgress::Line line;
            line.percent = QString::number(step % 100);
            line.currentBar = step % 100;
            progress.readLine(line);
            if (step % 2 == 0)
                progress.setElapsed(
                    QStringLiteral("00:00:%1").arg(step % 60, 2, 10, QLatin1Char('0')),
                    QStringLiteral("00:01:00"));
            if (step % 25 == 0)
                queue.setJobResult(1 + step / 25 % kJobs, JobComplete);
        });
        changes.start(100);

        std::vector<double> gaps;
        long long last = MonotonicNs();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const long long now = MonotonicNs();
            gaps.push_back((now - last) / 1e6);
            last = now;
        });
        tick.start(1);

        const long long start = MonotonicNs();
        WaitUntil([&] { return MonotonicNs() - start > 5000000000LL; }, 6000);
        const double seconds = (MonotonicNs() - start) / 1e9;
        const long answered = served.load();
        stop = true;
        WaitWithTicks([&] { return running.load() == 0; }, 30000);
        for (std::thread& t : clients)
            t.join();
        tick.stop();
        changes.stop();
        maxStallMs = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
        p999StallMs = Percentile(gaps, 0.999);
        requestsPerSecond = answered / seconds;
        failed = bad.load();
    }
    state.counters["jobs"] = kJobs;
    state.counters["requests_per_s"] = requestsPerSecond;
    state.counters["failed_requests"] = static_cast<double>(failed);
    state.counters["answers_built"] = static_cast<double>(answers.builds());
    state.counters["max_stall_ms"] = maxStallMs;
    state.counters["p999_stall_ms"] = p999StallMs;
}
BENCHMARK(BM_StatusJsonLargeQueue)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the server's and the runner's event loop
    return RunBenchmarks(argc, argv);
}
