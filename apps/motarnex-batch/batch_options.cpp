// Option parsing of motarnex-batch.
#include "apps/motarnex-batch/batch_options.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "readers/hpgl_plotters.h"
#include "readers/read_framework.h"

// The names, ranges and defaults in this text are written by hand. A change to OPTIONS, to the
// checkplot options, to a range check or to a default such as display 12 has to be made here as
// well.
const char* const BATCH_USAGE =
    "usage: motarnex-batch [options] FILE...\n"
    "  each FILE is read into the next layer, 1, 2, ...\n"
    "  --format NAME   auto, gerber, drill, rout, hpgl or quest; for the files after it\n"
    "                  auto: each file's first blocks tell Gerber (RS-274-X or -D),\n"
    "                  Excellon drill data or HPGL, and a file they do not is not read;\n"
    "                  without --format the same, but such a file is read as Gerber\n"
    "  --pdf FILE.PDF  plotter definition for the files after it (default: the defaults);\n"
    "                  each file starts from the definition as loaded\n"
    "  --apr FILE.APR  aperture list A; photoplot and HPGL layers use list A\n"
    "                  (without it each RS-274-X file gets a list of its own)\n"
    "  --rck FILE.RCK  the drill rack; NC layers use it\n"
    "                  (a list or rack that cannot be loaded is reported, and only the\n"
    "                  files that use it are not read)\n"
    "  questions (each is answered No unless an option below answers it):\n"
    "  --add           Yes to \"Do you want to automatically add to the list?\" and\n"
    "                  \"Do you want to generate it from the input data?\"\n"
    "  --yes           Yes to the questions within a file: \"Do partial plot?\" (keep\n"
    "                  what was read of a file not read completely), \"Do you wish to\n"
    "                  continue?\", \"Do you want full 360 arcs turned on?\" and\n"
    "                  \"T code encountered - is this NC data?\"\n"
    "  --stop-on-error Yes to \"Quit reading?\": stop after the first file not read\n"
    "                  completely or not read at all (without it the next file is read)\n"
    "  --errors FILE   the reading's error file\n"
    "  --dump FILE     every stored record as text (\"-\" for standard output)\n"
    "  HPGL settings for the files after them (default: the configuration's):\n"
    "  --plotter ROW   plotter table row 0-87 of the default P1 and P2\n"
    "  --true-arcs     \"Ignore chord tolerances\" Yes: true arcs where exact\n"
    "  --edge-adjust   \"Edge Adjust\" Yes\n"
    "  --units-adjust  \"Units Adjust\" Yes: 0.001\" per plotter unit\n"
    "  --png FILE.PNG          draw the shown layers exactly as the viewer's redraw does\n"
    "                          and write the page as PNG (not when a layer's list or\n"
    "                          one of its custom apertures is missing, as in the viewer)\n"
    "  --display N             display type of the page (default 12: 1024x768, 16 colours)\n"
    "  --window X1,Y1,X2,Y2    world window in millimetres (default: the union of the\n"
    "                          layers' extents with a small margin); the shorter side\n"
    "                          is widened about the centre to the page's shape, so a\n"
    "                          millimetre is as long across as up (round stays round)\n"
    "  --style normal|transparent|ballstick\n"
    "  edits, after reading and before the outputs below, in the order given (each may\n"
    "  be repeated; LAYERS as for --copy, lengths in mm; an edit changes the selected\n"
    "  layers that hold data, and one that would put a coordinate beyond +-2147.473647\n"
    "  mm is refused as a whole):\n"
    "  --offset LAYERS,DX,DY\n"
    "                  Offset: adds DX,DY to the layers' offsets (the records stay)\n"
    "  --rotate LAYERS,90|180|-90[,CX,CY]\n"
    "                  Rotate: every record turned about CX,CY (default 0,0); 90 is\n"
    "                  counter-clockwise; on 90 and -90 apertures take their R90 partner\n"
    "  --mirror LAYERS,x|y[,AXIS]\n"
    "                  mirror X (x: X values about X=AXIS) or mirror Y (y: Y values about\n"
    "                  Y=AXIS), default AXIS 0; arcs change direction\n"
    "  after reading and the edits, before --dump and --png, in the order given (each may\n"
    "  be repeated):\n"
    "  --copy SOURCES,DEST[,pads|traces|both]\n"
    "                  Copy: the source layers (\"1,3-5\", \"all\", \"not 2\") merged into\n"
    "                  layer DEST at their absolute positions (default: pads and traces,\n"
    "                  or what the last --copy chose); a DEST holding data is released\n"
    "                  with --yes, else merged into\n"
    "  --copy-nc SOURCES,DEST[,pads|traces|both]\n"
    "                  Copy NC: the same, each aperture turned into the drill tool its\n"
    "                  list gives it (tool 0: not copied), DEST becoming a drill-rack\n"
    "                  layer; the rack grows to the highest tool (default: pads only)\n"
    "  --report LAYER,FILE[,inch|mm|mil]\n"
    "                  the layer report as the list printing writes it (default inch); a\n"
    "                  FILE named again in the same run is appended to\n"
    "  checkplot, after the outputs above (LAYERS as for --copy):\n"
    "  --checkplot FILE        write the layers as PostScript or as a pen plot, each pad\n"
    "                          the outline of its aperture and each trace of the area it\n"
    "                          sweeps, as the viewer draws them\n"
    "  --layers LAYERS         the layers plotted (default: every layer read or filled)\n"
    "  --plot-device N         0 PostScript (default), 1-88 the plotter table's entry\n"
    "  --plot-style normal|transparent|ballstick\n"
    "                          filled (default), outlines, or centre lines\n"
    "  --pen-width MM          the pen (default 0.3 mm; 0 is taken as 0.3 mm)\n"
    "  --plot-edge-adjust      pen plots: shapes shrunk by the pen width\n"
    "  --scale SX,SY           output scale factors (default 1,1)\n"
    "  --no-pads, --no-traces  leave pads or traces out\n"
    "  work in progress:\n"
    "  --save-work FILE.PWK    after the edits, outputs and checkplot, before --dump and\n"
    "                          --png: the whole work (layers, lists, rack) as Save All\n"
    "                          writes it\n"
    "  --restore-work FILE.PWK in place of FILEs, --apr and --rck: the layers, lists and\n"
    "                          rack of a work file as Restore All reads them, before the\n"
    "                          edits\n"
    "exit status: 0 every file read completely\n"
    "             1 some file not read (missing, refused, its data not kept), an\n"
    "               edit not made or an output not written\n"
    "             2 bad usage\n"
    "             3 every file read, but not completely: data dropped (a fill or\n"
    "               polygon cut short, HPGL after a PM2 without PM0 ...) or the\n"
    "               reading stopped early with what was read kept\n";

namespace {

// Ties a word accepted after --format to the code stored with each following file.
struct format_name {
  const char* option;
  int format;
};
// "auto" gives the negative BATCH_FORMAT_AUTO, which is no index of a reader. BATCH_FORMAT_UNGIVEN
// has no word, so it stays the mark of a command line without --format.
constexpr format_name FORMAT_NAMES[] = {
    {"gerber", FORMAT_GERBER}, {"drill", FORMAT_DRILL}, {"rout", FORMAT_ROUT},
    {"hpgl", FORMAT_HPGL},     {"quest", FORMAT_QUEST},   {"auto", BATCH_FORMAT_AUTO},
};

// Links a row of OPTIONS to its case in parse_batch_options. A new option needs an enumerator, a
// row and a case; with the case left out it would be accepted and do nothing.
enum option_kind {
  OPT_FORMAT, OPT_PDF, OPT_APR, OPT_RCK, OPT_ADD, OPT_YES, OPT_STOP_ON_ERROR, OPT_ERRORS, OPT_DUMP,
  OPT_PLOTTER, OPT_TRUE_ARCS, OPT_EDGE_ADJUST, OPT_UNITS_ADJUST,
  OPT_PNG, OPT_DISPLAY, OPT_WINDOW, OPT_STYLE,
  OPT_COPY, OPT_COPY_NC, OPT_REPORT,
  OPT_OFFSET, OPT_ROTATE, OPT_MIRROR,
  OPT_SAVE_WORK, OPT_RESTORE_WORK,
};
// takes_value decides whether the loop consumes the next argument before the switch runs. A case
// that reads `value` needs true here, or it would be handed a null pointer.
struct option_row {
  const char* name;
  option_kind kind;
  bool takes_value;
};
// Names are compared whole and with their case, so "--PNG" and "--png=x" are both unknown. The
// checkplot options are in a table of their own, which is asked only when no row here matches.
constexpr option_row OPTIONS[] = {
    {"--format", OPT_FORMAT, true}, {"--pdf", OPT_PDF, true},     {"--apr", OPT_APR, true},
    {"--rck", OPT_RCK, true},       {"--add", OPT_ADD, false},    {"--yes", OPT_YES, false},
    {"--stop-on-error", OPT_STOP_ON_ERROR, false},
    {"--errors", OPT_ERRORS, true}, {"--dump", OPT_DUMP, true},
    {"--plotter", OPT_PLOTTER, true}, {"--true-arcs", OPT_TRUE_ARCS, false},
    {"--edge-adjust", OPT_EDGE_ADJUST, false}, {"--units-adjust", OPT_UNITS_ADJUST, false},
    {"--png", OPT_PNG, true},         {"--display", OPT_DISPLAY, true},
    {"--window", OPT_WINDOW, true},   {"--style", OPT_STYLE, true},
    {"--copy", OPT_COPY, true},       {"--copy-nc", OPT_COPY_NC, true},
    {"--report", OPT_REPORT, true},
    {"--offset", OPT_OFFSET, true},   {"--rotate", OPT_ROTATE, true},
    {"--mirror", OPT_MIRROR, true},
    {"--save-work", OPT_SAVE_WORK, true}, {"--restore-work", OPT_RESTORE_WORK, true},
};

// The position is the number stored in batch_options::style, so the order of the words matters.
constexpr const char* STYLE_OPTION_NAMES[] = {"normal", "transparent", "ballstick"};

// "X1,Y1,X2,Y2" in mm, each within the 32-bit nanometre range, X2 > X1 and
// Y2 > Y1.
bool parse_window(const char* text, double* w) {
  // Walks the text once: each strtod leaves `p` just behind its number, where a comma must follow
  // the first three. "0,0,100,80" fills w with 0, 0, 100 and 80.
  const char* p = text;
  for (int k = 0; k < 4; ++k) {
    char* end = nullptr;
    w[k] = std::strtod(p, &end);
    // The comparison is written negated so that it also refuses NaN, for which every comparison is
    // false.
    if (end == p || !(std::fabs(w[k]) <= 2147.0)) return false;
    p = end;
    if (k < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  // Text left after the fourth number is refused, and so is a window without width or height. `w`
  // has been written by then, so its contents count only when the result is true.
  return *p == '\0' && w[2] > w[0] && w[3] > w[1];
}

}  // namespace

// Goes through the arguments once, left to right. `format`, `pdf` and `hpgl` are running settings
// that each file name takes a copy of, while the other options go straight into `o`, where their
// place among the files has no effect. Parsing stops at the first error and leaves `o` partly
// filled, so it is to be used only after a 1.
int parse_batch_options(int argc, char** argv, batch_options* o, std::string* error) {
  // Starting at UNGIVEN rather than AUTO keeps a command line without --format distinct from one
  // with --format auto.
  int format = BATCH_FORMAT_UNGIVEN;
  std::string pdf;
  hpgl_settings_record hpgl;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // After "--" every argument is a file name, even one that begins with a dash; a second "--" is
    // then a file name too.
    if (!options_done && std::strcmp(arg, "--") == 0) {
      options_done = true;
      continue;
    }
    // A lone "-" counts as a file name here, not as an option.
    if (options_done || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
      // The settings are copied as they stand now. In "a.plt --plotter 5 b.plt" the first file
      // keeps the default plotter row and only the second gets row 5.
      o->files.push_back({arg, format, pdf, hpgl});
      continue;
    }
    const option_row* row = nullptr;
    for (const option_row& r : OPTIONS) {
      if (std::strcmp(arg, r.name) == 0) row = &r;
    }
    int checkplot_takes_value = 0;
    // The checkplot's table is asked only after OPTIONS, so a name in both would be handled by
    // OPTIONS.
    if (!row && checkplot_option(arg, &checkplot_takes_value)) {
      // Options without a value pass an empty string, so parse_checkplot_option gets a valid
      // string in either case.
      const char* value = "";
      if (checkplot_takes_value) {
        if (i + 1 >= argc) {
          *error = std::string(arg) + " needs a value";
          return 0;
        }
        // Stepping `i` here keeps the loop from meeting the value again as a file name or an
        // option.
        value = argv[++i];
      }
      if (!parse_checkplot_option(arg, value, &o->checkplot, error)) return 0;
      continue;
    }
    if (!row) {
      *error = std::string("unknown option ") + arg;
      return 0;
    }
    const char* value = nullptr;
    if (row->takes_value) {
      // Only the presence of a next argument is tested, not its look. Values such as the "-" of
      // --dump or a window that starts with "-10," must pass, so "--png --yes" takes "--yes" as
      // the file name.
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return 0;
      }
      value = argv[++i];
    }
    switch (row->kind) {
      case OPT_FORMAT: {
        // -2 marks a word that was not found; -1 would not do, as it is the code of "auto".
        int found = -2;
        for (const format_name& f : FORMAT_NAMES) {
          if (strcasecmp(value, f.option) == 0) found = f.format;
        }
        if (found == -2) {
          *error = std::string("unknown format ") + value;
          return 0;
        }
        // The sign test keeps "auto" from being looked up as a format. HPGL is accepted without a
        // `parse` entry; any other format is refused when its entry has none.
        if (found >= 0 && found != FORMAT_HPGL && !input_format_of(found)->parse) {
          *error = std::string("no reader for ") + input_format_of(found)->name + " data";
          return 0;
        }
        format = found;
        break;
      }
      case OPT_PDF:
        // Holds for the files that follow until the next --pdf; an empty value goes back to the
        // definition defaults.
        pdf = value;
        break;
      case OPT_APR:
        // There is one list for the whole run: a later --apr replaces an earlier one, and files
        // named before the option are covered too.
        o->apr = value;
        break;
      case OPT_RCK:
        o->rck = value;
        break;
      case OPT_ADD:
        o->add = true;
        break;
      case OPT_YES:
        o->yes = true;
        break;
      case OPT_STOP_ON_ERROR:
        o->stop_on_error = true;
        break;
      case OPT_ERRORS:
        o->errors = value;
        break;
      case OPT_DUMP:
        o->dump = value;
        break;
      case OPT_PLOTTER: {
        char* end = nullptr;
        long plotter = std::strtol(value, &end, 10);
        // Rows count from 0 here, so PLOTTER_ROWS is already out of range, while --plot-device
        // counts the same plotters from 1. The two end tests refuse an empty value and trailing
        // text such as "5x".
        if (end == value || *end || plotter < 0 || plotter >= PLOTTER_ROWS) {
          *error = std::string("plotter row must be 0-87: ") + value;
          return 0;
        }
        hpgl.hpgl_plotter_row = static_cast<uint8_t>(plotter);
        break;
      }
      case OPT_TRUE_ARCS:
        // No option clears this setting or the two adjust settings below, so they stay on for all
        // the files that follow.
        hpgl.hpgl_ignore_chord = 1;
        break;
      case OPT_EDGE_ADJUST:
        hpgl.hpgl_edge_adjust = 1;
        break;
      case OPT_UNITS_ADJUST:
        hpgl.hpgl_units_adjust = 1;
        break;
      case OPT_PNG:
        o->png = value;
        break;
      case OPT_DISPLAY: {
        char* end = nullptr;
        long type = std::strtol(value, &end, 10);
        // strtol returns the largest or smallest long on overflow, so a number too long to hold
        // also fails the range test.
        if (end == value || *end || type < 1 || type > 14) {
          *error = std::string("display type must be 1-14: ") + value;
          return 0;
        }
        o->display = static_cast<int>(type);
        break;
      }
      case OPT_WINDOW:
        if (!parse_window(value, o->window)) {
          *error = std::string("window must be X1,Y1,X2,Y2 in mm with X1 < X2 and Y1 < Y2: ") + value;
          return 0;
        }
        // Set only after the window was accepted. The flag is what tells a given window from the
        // zeros that `window` starts with.
        o->has_window = true;
        break;
      case OPT_STYLE: {
        int found = -1;
        for (int k = 0; k < 3; ++k) {
          if (strcasecmp(value, STYLE_OPTION_NAMES[k]) == 0) found = k;
        }
        // The search ignores case, and -1 stays when no word matched, since 0 is the valid code of
        // "normal".
        if (found < 0) {
          *error = std::string("unknown style ") + value;
          return 0;
        }
        o->style = found;
        break;
      }
      case OPT_COPY:
      case OPT_COPY_NC:
      case OPT_REPORT: {
        // Copies and reports share one list, which keeps their order on the command line: a report
        // given after a copy stands after it in `outputs` too.
        const int kind = row->kind == OPT_COPY ? OUTPUT_COPY
                         : row->kind == OPT_COPY_NC ? OUTPUT_COPY_NC : OUTPUT_REPORT;
        if (!parse_output_option(kind, value, &o->outputs, error)) return 0;
        break;
      }
      case OPT_OFFSET:
      case OPT_ROTATE:
      case OPT_MIRROR: {
        // Edits go into a list separate from the outputs. Their order among themselves is kept,
        // but not their place relative to a --copy or --report: "--copy 1,5 --offset 1,2,0" leaves
        // no trace of which came first.
        const int kind = row->kind == OPT_OFFSET ? EDIT_JOB_OFFSET
                         : row->kind == OPT_ROTATE ? EDIT_JOB_ROTATE : EDIT_JOB_MIRROR;
        if (!parse_edit_option(kind, value, &o->edits, error)) return 0;
        break;
      }
      case OPT_SAVE_WORK:
        o->save_work = value;
        break;
      case OPT_RESTORE_WORK:
        o->restore_work = value;
        break;
    }
  }
  // Tested after the loop because the options may come in any order; --restore-work can stand
  // before or after a file name that it excludes.
  if (!o->restore_work.empty()) {
    if (!o->files.empty() || !o->apr.empty() || !o->rck.empty()) {
      *error = "--restore-work takes the place of data files, --apr and --rck";
      return 0;
    }
    // Returns before the file checks below, since a restored run names no data files and would
    // fail the first of them.
    return 1;
  }
  if (o->files.empty()) {
    *error = "no data files";
    return 0;
  }
  // Each file is read into a layer of its own, so the number of layers limits the files; 35 are
  // accepted and 36 refused.
  if (o->files.size() > 35) {
    *error = "more data files than layers (35)";
    return 0;
  }
  return 1;
}
