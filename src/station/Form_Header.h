#pragma once

#include "db/WorkInstruction.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace ws::results { struct Operator; }
namespace ws::ui { class TouchLabel; }

namespace ws::station {

struct Services;

// The strip across the top of the screen: the logged-in operator, the station with its test
// group, and the status line; the login picture (and the user name) put the station to sleep,
// the document icon opens the test group's work instruction.
class Form_Header : public QWidget {
    Q_OBJECT
public:
    // The operator record (oEmployee) as it stands when asked; null before it exists.
    using OperatorRecord = std::function<const results::Operator*()>;

    Form_Header(Services& services, OperatorRecord oEmployee, QWidget* parent = nullptr);

    void Form_Load();
    void showUser();
    void showStation();
    void Resize_Panel(qint16 width);

    void img_Login_Click();
    void lbl_UserDesc_Click();
    void img_iso_Click();

signals:
    // The operator asks to put the station to sleep (the login form's showSplash).
    void sleepRequested();

private:
    struct Metrics;
    Metrics metrics() const;
    void placeRightBlock(const Metrics& m);

    Services& services;
    OperatorRecord oEmployee;
    db::WorkInstruction workInstruction;
    QFrame* shp_mainPanel;
    ui::TouchLabel* lbl_UserDesc;
    QLabel* lbl_Station;
    QLabel* lbl_Status;
    ui::TouchLabel* img_Login;
    ui::TouchLabel* img_iso;
    QLabel* img_logo;
};

} // namespace ws::station
