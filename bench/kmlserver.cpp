/*
** bench_kmlserver: the globe link's web server over loopback, one client
** after another (a connection per request, as the globe program does),
** beside a bare loopback echo of the same response bytes in the same run:
**   BM_BareEcho      baseline: a plain blocking socket server in a thread that
**                    reads the request and writes back the same bytes our
**                    server sends (header and a 600-byte placemark)
**   BM_KmlServer     the program's server, on the event loop of this thread
**   BM_KmlMemory     resident memory after 100 requests and after 10,000
** items_per_second is requests per second.
*/
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/benchcommon.h"
#include "platform/tcpserver.h"
#include "platform/ui/ui.h"
#include "shell/options.h"
#include "track/googleearth.h"
#include "track/kmlserver.h"

namespace {

const char kRequest[] = "GET /init.kml HTTP/1.1\r\nHost: localhost\r\n\r\n";
const int kBatch = 200;
std::string gResponse;   /* what our server answers, for the echo */

int Connect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr *)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* One request on a new connection; the bytes of the answer. */
std::string Ask(int port)
{
    std::string reply;
    int fd = Connect(port);
    if (fd < 0)
        return reply;
    (void)!send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        reply.append(buf, (size_t)n);
    close(fd);
    return reply;
}

/* n requests from another thread; with runLoop this thread runs an event
** loop meanwhile, as the program does (sockets released by deleteLater are
** only freed by a running loop). */
int AskMany(int port, int n, bool runLoop)
{
    std::atomic<int> answered{0};
    QEventLoop loop;
    std::thread client([&]() {
        for (int i = 0; i < n; i++)
            if (Ask(port).size() == gResponse.size())
                answered++;
        if (runLoop)
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    if (runLoop)
        loop.exec();
    client.join();
    return answered;
}

/* The bare echo: accept, read the request, write the response, close. */
struct EchoServer {
    int listener = -1, port = 0;
    std::thread thread;
    std::atomic<bool> stop{false};

    EchoServer()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, (sockaddr *)&a, sizeof a);
        listen(listener, 16);
        socklen_t len = sizeof a;
        getsockname(listener, (sockaddr *)&a, &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this]() {
            char buf[256];
            for (;;) {
                int fd = accept(listener, nullptr, nullptr);
                if (fd < 0 || stop)
                    break;
                (void)!recv(fd, buf, 255, 0);
                (void)!send(fd, gResponse.data(), gResponse.size(), MSG_NOSIGNAL);
                close(fd);
            }
        });
    }
    ~EchoServer()
    {
        stop = true;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        thread.join();
    }
};

/* Bytes handed out by malloc and not freed: a leak shows here even when
** the allocator keeps freed pages resident. */
double HeapInUseKb()
{
    return (double)mallinfo2().uordblks / 1024.0;
}

/* Lets closed conversations finish their drain and be freed. */
void Settle()
{
    QEventLoop loop;
    QTimer::singleShot(kTcpDrainMs + 100, &loop, &QEventLoop::quit);
    loop.exec();
}

long ResidentKb()
{
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_BareEcho(benchmark::State &state)
{
    EchoServer echo;
    for (auto _ : state)
        benchmark::DoNotOptimize(AskMany(echo.port, kBatch, false));
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_KmlServer(benchmark::State &state)
{
    int answered = 0;
    for (auto _ : state)
        answered += AskMany(KmlServerPort(), kBatch, true);
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["answered"] = answered;
}

void BM_KmlMemory(benchmark::State &state)
{
    for (auto _ : state) {
        AskMany(KmlServerPort(), 100, true);
        Settle();
        const long after100 = ResidentKb();
        const double heap100 = HeapInUseKb();
        AskMany(KmlServerPort(), 4900, true);
        Settle();
        state.counters["rss_kB_after_5000"] = (double)ResidentKb();
        state.counters["heap_kB_after_5000"] = HeapInUseKb();
        AskMany(KmlServerPort(), 5000, true);
        Settle();
        const long after10000 = ResidentKb();
        state.counters["rss_kB_after_100"] = (double)after100;
        state.counters["rss_kB_after_10000"] = (double)after10000;
        state.counters["growth_kB"] = (double)(after10000 - after100);
        state.counters["heap_kB_after_100"] = heap100;
        state.counters["heap_kB_after_10000"] = HeapInUseKb();
        state.counters["open_conversations"] = TCPConversationCount();
    }
}

} // namespace

BENCHMARK(BM_BareEcho)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KmlServer)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KmlMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gDataSettings.googleOn = 1;
    gDataSettings.googlePort = 0;
    StartKmlServer();
    if (KmlServerPort() <= 0)
        return 1;
    snprintf(gKmlPlacemarkBuffer, sizeof gKmlPlacemarkBuffer, "%s", std::string(600, 'k').c_str());
    std::thread first([]() { gResponse = Ask(KmlServerPort()); });
    while (gResponse.empty())
        ProcessSystemEvents();
    first.join();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopKmlServer();
    return 0;
}
