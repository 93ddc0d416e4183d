#pragma once

#include "platform/Clock.h"

#include <QString>

#include <memory>

namespace ws::labdb {

class LabDatabase;

// The demo laboratory, under the station's laboratory code: employees (with the demo passwords of
// docs/demo-laboratory.md), documents, racks of every test group with every priority, samples
// partly weighed, open batches of the four instruments, batch-file folders under a home folder,
// settings, and a verification from yesterday (none today).
class DemoLaboratory {
public:
    // Fills an empty laboratory database; dates are counted back from the database's "now".
    // The batch-file folders are made under home.
    static void fill(LabDatabase& db, const QString& home);

    // Creates a demo database file at path (home: its folder when empty), for the command line
    // and for tests. Null with a reason when the file exists or cannot be made.
    static std::unique_ptr<LabDatabase> create(const QString& path, const QString& home, QString* reason,
                                               std::shared_ptr<const platform::Clock> clock = {});

    // Adds a large laboratory on top (racks of 20 samples, closed batches), for measurements.
    static void addLarge(LabDatabase& db, int racks, int samples);
};

} // namespace ws::labdb
