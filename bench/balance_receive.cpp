// Cost of the balance driver's receive path: one character per notification, and one whole
// 18-character weight line (as a port delivers it in one chunk), with the weighing form's
// listener on WeightOnChange.
#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ManualClock.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ws;

const QByteArray Line = "S S    12.3456 g\r\n"; // 18 characters

// A driver whose port is the in-memory one; the port number in "Software.ini" is left out, so
// no initialisation runs and only the receive path is measured.
struct Receiver {
    Receiver()
        : scale({session, clock,
                 [this] {
                     auto made = std::make_unique<balance::MemorySerialPort>();
                     port = made.get();
                     return made;
                 },
                 home.path()})
    {
        QObject::connect(&scale, &balance::ScaleObj::WeightOnChange,
                         [this](const QString& text) { shown = text; });
    }

    QTemporaryDir home;
    core::Session session;
    platform::ManualClock clock;
    balance::MemorySerialPort* port = nullptr;
    balance::ScaleObj scale;
    QString shown;
};

void perCharacter(benchmark::State& state)
{
    Receiver r;
    qsizetype at = 0;
    for (auto _ : state) {
        r.port->feed(Line.mid(at, 1));
        at = (at + 1) % Line.size();
    }
    benchmark::DoNotOptimize(r.shown);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(perCharacter);

void perLineOneChunk(benchmark::State& state)
{
    Receiver r;
    for (auto _ : state)
        r.port->feed(Line);
    benchmark::DoNotOptimize(r.shown);
    state.SetItemsProcessed(state.iterations() * Line.size());
}
BENCHMARK(perLineOneChunk);

void perLineCharacterByCharacter(benchmark::State& state)
{
    Receiver r;
    QList<QByteArray> characters;
    for (const char c : Line)
        characters << QByteArray(1, c);
    for (auto _ : state) {
        for (const QByteArray& c : characters)
            r.port->feed(c);
    }
    benchmark::DoNotOptimize(r.shown);
    state.SetItemsProcessed(state.iterations() * Line.size());
}
BENCHMARK(perLineCharacterByCharacter);

// A listener on BufferOnChange as well (nothing in the station listens, but the monitor might).
void perLineWithBufferListener(benchmark::State& state)
{
    Receiver r;
    qsizetype longest = 0;
    QObject::connect(&r.scale, &balance::ScaleObj::BufferOnChange,
                     [&](const QString& data) { longest = std::max(longest, data.size()); });
    for (auto _ : state)
        r.port->feed(Line);
    benchmark::DoNotOptimize(longest);
    state.SetItemsProcessed(state.iterations() * Line.size());
}
BENCHMARK(perLineWithBufferListener);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
