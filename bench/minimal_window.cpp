// The floor of the cold-start benchmark: an empty Qt window started and probed like the client.
#include "app/first_frame_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 800);
    watchFirstFrame(&window);
    window.show();
    return app.exec();
}
