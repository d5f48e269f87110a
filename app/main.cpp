/*
** Program entry: the Qt application object first, then the program's window.
*/
#include <QApplication>
#include <QMainWindow>

extern const char gVersionText[];

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString("Lunvo v") + gVersionText);
    window.resize(1280, 900);
    window.showMaximized();
    return app.exec();
}
