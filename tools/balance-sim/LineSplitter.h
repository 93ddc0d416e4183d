#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ws::balancesim {

// Cuts a byte stream into lines at LF (a CR before it is dropped). A line that grows beyond the
// cap without a terminator is thrown away, so a babbling peer cannot grow memory.
class LineSplitter {
public:
    explicit LineSplitter(qsizetype cap);

    QList<QByteArray> feed(QByteArrayView data);
    // Whether a too-long line was thrown away since the last call.
    bool takeOverflow();

private:
    qsizetype cap;
    QByteArray pending;
    bool discarding = false;
    bool overflowed = false;
};

} // namespace ws::balancesim
