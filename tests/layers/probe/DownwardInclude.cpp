// Compiled with the include folders of halvane_program: render is below program, so this
// compiles (the control for UpwardInclude.cpp).
#include "core/program/DisplayProgram.h"
#include "core/render/Bitmap.h"
