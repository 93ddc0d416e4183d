#pragma once

#include "balance/ScaleObj.h"
#include "core/Session.h"
#include "platform/SystemClock.h"
#include "support/SimulatorProcess.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A balance-sim streaming on its pseudo-terminal and the station's balance driver reading it, in
// this process, the way the weighing form runs it. Shared by the balance benchmarks.
class BalanceRig {
public:
    // Starts the simulator with the given arguments (plus a timestamp file) and a driver whose
    // port 1 is the simulator's device; waits until the driver is initialised.
    bool start(const QStringList& simulatorArguments, QString* error);
    ws::balance::ScaleObj& driver() { return *scale; }
    // Ends the simulator and answers its send times: line number -> CLOCK_MONOTONIC ns.
    QHash<quint64, qint64> finish();
    // Runs the event loop until the predicate holds or the time is up (checked every 20 ms).
    static bool runUntil(const std::function<bool()>& done, int ms);
    static qint64 monotonicNs();
    // The machine's load averages (1, 5, 15 min), printed with the figures: on a busy machine
    // the scheduler, not the driver, sets the latency.
    static QString loadAverage();

private:
    QTemporaryDir folder;
    SimulatorProcess simulator;
    ws::core::Session session;
    ws::platform::SystemClock clock;
    // Last, so that the driver lets go of the device before the simulator ends.
    std::unique_ptr<ws::balance::ScaleObj> scale;
};
