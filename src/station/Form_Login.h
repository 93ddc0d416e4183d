#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace ws::core { struct Session; }
namespace ws::platform { class Clock; }
namespace ws::ui { struct MainForms; struct Palette; class ScreenMode; }

namespace ws::station {


// The start-up screen, first and last: black, the login picture in the middle and the Exit
// button on the picture's top edge. Exit unloads the working forms and ends the program: the
// program's main() ends the event loop on programEnded().
class Form_Login : public QWidget {
    Q_OBJECT
public:
    Form_Login(core::Session& session, ui::Palette& colours, ui::MainForms& forms, const platform::Clock& clock,
               const ui::ScreenMode& screenMode, QWidget* parent = nullptr);

    void Form_Load();
    void cmd_Exit_Click();
    void App_Exit();

signals:
    void programEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    core::Session& session;
    ui::Palette& colours;
    ui::MainForms& forms;
    const platform::Clock& clock;
    QLabel* img_Login_;
    QPushButton* cmd_Exit;
};

} // namespace ws::station
