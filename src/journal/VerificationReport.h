#pragma once

#include "journal/VerificationHistory.h"

#include <QString>
#include <QStringList>

namespace ws::journal {

// The balance's verification history as one self-contained HTML page: a summary, a control
// chart per standard weight (inline SVG) and the table of the checks. It needs no network.
class VerificationReport {
public:
    struct Scope {
        QString instrument; // "" for every instrument
        QDate first;
        QDate last;
    };

    static QString html(const QList<VerificationHistory::Check>& checks, const Scope& scope, const QDateTime& made);

    // weighstation --verification-report [--home DIR] [--journal DIR] [--instrument ID] [--days N]
    //   --out FILE.html: 0 written, 2 refused or not written.
    static int main(const QStringList& arguments);
};

} // namespace ws::journal
