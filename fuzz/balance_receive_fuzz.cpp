// Feeds arbitrary bytes through the balance driver's receive path, cut into chunks whose sizes
// the first input byte chooses, and checks what must hold whatever the balance sends.
#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ManualClock.h"
#include "core/Session.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

using namespace ws;

// A failed condition aborts the process, which libFuzzer reports as a crash together with the
// input that caused it.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so one application object lives across every input rather than being rebuilt per
    // run.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a chunk size from 1 to 32 and the rest is the balance data; for
    // example, a first byte of 70 gives 70 % 32 + 1 = 7-byte chunks.
    const qsizetype chunk = 1 + data[0] % 32;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    core::Session session;
    platform::ManualClock clock;
    balance::MemorySerialPort* port = nullptr;
    // The factory keeps a pointer to the port it makes, so the loop below can feed bytes straight
    // into it.
    balance::ScaleObj scale({session, clock,
                             [&port] {
                                 auto made = std::make_unique<balance::MemorySerialPort>();
                                 port = made.get();
                                 return made;
                             },
                             QString()});
    qsizetype received = 0;
    qint64 lastLineMs = 0;
    QObject::connect(&scale, &balance::ScaleObj::LineReceived, [&](const QString& line) {
        // A line ends at its first CR LF.
        check(line.indexOf(QLatin1String("\r\n")) == line.size() - 2);
        received += line.size();
        lastLineMs = clock.tickMs();
    });
    QObject::connect(&scale, &balance::ScaleObj::WeightOnChange, [&](const QString& text) {
        check(text == scale.Weight());
        // A stable weight, when there is one, must match the weight just signalled.
        check(!scale.is_Stable_Weight() || scale.Stable_Weight() == text);
    });

    for (qsizetype at = 0; at < input.size(); at += chunk) {
        port->feed(input.mid(at, chunk));
        check(scale.Buffer().size() < balance::ScaleObj::MaxLineLength);
        // Active exactly when some line arrived less than 6000 ms ago; with 10 ms per chunk, a
        // line at tick 0 keeps it active until the 600th step, when 6000 is no longer below 6000.
        check(scale.Scale_Active() == (received > 0 && clock.tickMs() - lastLineMs < 6000));
        clock.advanceMs(10);
    }
    // Bytes in lines plus bytes still buffered can never exceed what was fed, because dropped
    // bytes count in neither.
    check(received + scale.Buffer().size() <= input.size());
    return 0;
}
