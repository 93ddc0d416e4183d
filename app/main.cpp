#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel first(QStringLiteral("weighstation"));
    first.show();
    return app.exec();
}
