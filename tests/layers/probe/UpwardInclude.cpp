// Compiled with the include folders of halvane_program: the services header is above program,
// so this must not compile.
#include "core/services/AppContext.h"
