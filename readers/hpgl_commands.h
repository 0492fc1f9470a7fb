// The HPGL command interpreter: two-letter commands read as two tokens and
// dispatched through a table, their numeric arguments, the escape sequences,
// polygon mode's PM0-PM2 and the report of unknown commands.
#pragma once

// Executes commands until the end of the input, a stop of reading, or a PM2
// outside polygon mode. The commands between PM0 and PM2 run as a nested run
// that PM2 ends.
void hpgl_interpret();
