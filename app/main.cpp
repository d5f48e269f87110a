/*
** Program entry: the Qt application object first, then the program itself
** (start-up, event loop and shutdown, shell/Initialisation).
*/
#include <QApplication>

#include "shell/Initialisation.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return LunvoMain() == 0 ? 0 : 1;
}
