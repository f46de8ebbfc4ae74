#include "gui/ApplicationShell.h"

// The desktop program; everything it does is in the application shell.
int main(int argc, char* argv[]) {
    return halvane::gui::runApplication(argc, argv);
}
