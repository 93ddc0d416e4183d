#pragma once

#include "core/Laboratory.h"

#include <QString>

namespace ws::results {

// What the records need to know about the logged-in operator: the station works as "SCALE"
// and, before anyone logs in, under employee number -1 for the station's laboratory.
struct Operator {
    QString Station;
    qint16 Emp_Num = -1;
    QString Lab_Code = core::LabCode;
    QString Full_name;
};

} // namespace ws::results
