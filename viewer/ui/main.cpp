#include "mainwindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VARDEN"));
    QCoreApplication::setApplicationName(QStringLiteral("tallyscope"));
    int code = 0;
    {
        // Each user's window comes back as it was left.
        MainWindow window(nullptr, MainWindow::userWindowState());
        window.show();
        code = app.exec();
    }
    return code;
}
