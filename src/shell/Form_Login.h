#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace ws::platform { class Clock; }

namespace ws::shell {

struct MainForms;
struct Session;
class ScreenMode;

// The start-up screen, first and last: black, the login picture in the middle and the Exit
// button on the picture's top edge. Exit unloads the working forms and ends the program: the
// program's main() ends the event loop on programEnded().
class Form_Login : public QWidget {
    Q_OBJECT
public:
    Form_Login(Session& session, MainForms& forms, const platform::Clock& clock, const ScreenMode& screenMode,
               QWidget* parent = nullptr);

    void Form_Load();
    void cmd_Exit_Click();
    void App_Exit();

signals:
    void programEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    Session& session;
    MainForms& forms;
    const platform::Clock& clock;
    QLabel* img_Login_;
    QPushButton* cmd_Exit;
};

} // namespace ws::shell
