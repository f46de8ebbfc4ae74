#include <QApplication>
#include <QLabel>

// The desktop program's entry point; the windows are created by the application shell.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel placeholder("Halvane");
    placeholder.show();
    return app.exec();
}
