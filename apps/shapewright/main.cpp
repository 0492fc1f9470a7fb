// shapewright [display options] [R!file | P!file] [-CONFIG]
// The interactive aperture editor: type a DEDU description, see it drawn,
// query it, save it as .CAT and generate the .CAP.
#include "apered/editor_frame.h"

int main(int argc, char** argv) { return editor_main(argc, argv); }
