#pragma once

#include "db/Recordset.h"
#include "support/DemoLab.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ws::support {

// A test on a fresh demo laboratory. It is the embedded one; a suite run over backends adds
// ::testing::WithParamInterface<Backend> and starts GetParam() in its SetUp instead.
class DemoLabTest : public ::testing::Test, public DemoLab {
protected:
    void SetUp() override;
    void start(Backend backend);

    // The rows of a statement that must run without any error entry.
    labdb::ResultTable rows(const QString& sql);

    // A value as a test compares it: "NULL" for null, dates in the stored form.
    static QString text(const QVariant& value);
    // The values of one column, row by row, as text.
    static QStringList column(const labdb::ResultTable& table, const QString& name);
    static QStringList column(db::Recordset rows, const QString& name);
};

inline void PrintTo(Backend backend, std::ostream* out)
{
    *out << (backend == Backend::Embedded ? "Embedded" : "FreeTds");
}

// Names the tests of a suite instantiated over backends.
inline std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return ::testing::PrintToString(info.param);
}

} // namespace ws::support
