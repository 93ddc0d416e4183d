/*
 * Collects bytes until an LF and returns each finished line without the LF and without one CR
 * directly before it. The pending line is kept across feed calls, so a line split over several
 * reads comes out whole. A line that passes the cap is dropped along with everything up to its LF,
 * and the overflow flag stays set until takeOverflow reads it.
 */
#include "LineSplitter.h"

namespace ws::balancesim {

LineSplitter::LineSplitter(qsizetype cap)
    : cap(cap)
{
}

QList<QByteArray> LineSplitter::feed(QByteArrayView data)
{
    QList<QByteArray> lines;
    for (const char c : data) {
        if (c == '\n') {
            if (!discarding) {
                // Only one CR is removed: "ab\r\r\n" yields "ab\r".
                if (pending.endsWith('\r'))
                    pending.chop(1);
                lines.append(pending);
            }
            pending.clear();
            // An LF always ends discarding, so the next line starts fresh.
            discarding = false;
        } else if (!discarding) {
            pending.append(c);
            // Checked after appending: with cap 4, "abcd" is kept, and the fifth byte trips the
            // overflow.
            if (pending.size() > cap) {
                pending.clear();
                discarding = true;
                overflowed = true;
            }
        }
    }
    return lines;
}

bool LineSplitter::takeOverflow()
{
    return std::exchange(overflowed, false);
}

} // namespace ws::balancesim
