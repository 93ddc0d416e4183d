#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace ws::station {

class Station;

// The start-up screen, first and last: it prepares the run, makes the working forms exist, asks
// for the operator's password, and comes back when the station sleeps. Exit unloads everything.
class Form_Login : public QWidget {
    Q_OBJECT
public:
    // Seconds without operator activity after which a logged-in station goes to sleep.
    static constexpr int SleepAfterSeconds = 300;

    explicit Form_Login(Station& station, QWidget* parent = nullptr);

    void Form_Load();
    void cmd_Login_Click();
    void cmd_Exit_Click();
    void App_Exit();
    void showSplash();
    void Hibernate();
    void Timer1_Timer();

    QLabel* img_Login_;
    QPushButton* cmd_Login;
    QPushButton* cmd_Exit;
    QTimer Timer1;

    // Every touch and key press anywhere, dialogs included, is operator activity.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closing the window ends the program as Exit does.
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void showWorkingForms();
    void unload();

    Station& station;
    bool ended = false;
};

} // namespace ws::station
