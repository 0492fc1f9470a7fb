// Option parsing of motarnex-batch.
#include "apps/motarnex-batch/batch_options.h"

#include <strings.h>

#include <cstring>

#include "readers/read_framework.h"

const char* const BATCH_USAGE =
    "usage: motarnex-batch [options] FILE...\n"
    "  each FILE is read into the next layer, 1, 2, ...\n"
    "  --format NAME   gerber (default), drill, rout, hpgl or quest; for the files after it\n"
    "  --pdf FILE.PDF  plotter definition for the files after it (default: the defaults);\n"
    "                  each file starts from the definition as loaded\n"
    "  --apr FILE.APR  aperture list A; photoplot and HPGL layers use list A\n"
    "  --rck FILE.RCK  the drill rack; NC layers use it\n"
    "  --add           Yes to adding missing codes and to generating a missing list\n"
    "  --yes           Yes to the reading's other questions\n"
    "  --errors FILE   the reading's error file\n"
    "  --dump FILE     every stored record as text (\"-\" for standard output)\n"
    "exit status: 0 every file read completely, 1 some file not, 2 bad usage\n";

namespace {

struct format_name {
  const char* option;
  int format;
};
constexpr format_name FORMAT_NAMES[] = {
    {"gerber", FORMAT_GERBER}, {"drill", FORMAT_DRILL}, {"rout", FORMAT_ROUT},
    {"hpgl", FORMAT_HPGL},     {"quest", FORMAT_QUEST},
};

enum option_kind { OPT_FORMAT, OPT_PDF, OPT_APR, OPT_RCK, OPT_ADD, OPT_YES, OPT_ERRORS, OPT_DUMP };
struct option_row {
  const char* name;
  option_kind kind;
  bool takes_value;
};
constexpr option_row OPTIONS[] = {
    {"--format", OPT_FORMAT, true}, {"--pdf", OPT_PDF, true},     {"--apr", OPT_APR, true},
    {"--rck", OPT_RCK, true},       {"--add", OPT_ADD, false},    {"--yes", OPT_YES, false},
    {"--errors", OPT_ERRORS, true}, {"--dump", OPT_DUMP, true},
};

}  // namespace

int parse_batch_options(int argc, char** argv, batch_options* o, std::string* error) {
  int format = FORMAT_GERBER;
  std::string pdf;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_done && std::strcmp(arg, "--") == 0) {
      options_done = true;
      continue;
    }
    if (options_done || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
      o->files.push_back({arg, format, pdf});
      continue;
    }
    const option_row* row = nullptr;
    for (const option_row& r : OPTIONS) {
      if (std::strcmp(arg, r.name) == 0) row = &r;
    }
    if (!row) {
      *error = std::string("unknown option ") + arg;
      return 0;
    }
    const char* value = nullptr;
    if (row->takes_value) {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return 0;
      }
      value = argv[++i];
    }
    switch (row->kind) {
      case OPT_FORMAT: {
        int found = -1;
        for (const format_name& f : FORMAT_NAMES) {
          if (strcasecmp(value, f.option) == 0) found = f.format;
        }
        if (found < 0) {
          *error = std::string("unknown format ") + value;
          return 0;
        }
        if (!input_format_of(found)->parse) {
          *error = std::string("no reader for ") + input_format_of(found)->name + " data";
          return 0;
        }
        format = found;
        break;
      }
      case OPT_PDF:
        pdf = value;
        break;
      case OPT_APR:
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
      case OPT_ERRORS:
        o->errors = value;
        break;
      case OPT_DUMP:
        o->dump = value;
        break;
    }
  }
  if (o->files.empty()) {
    *error = "no data files";
    return 0;
  }
  if (o->files.size() > 35) {
    *error = "more data files than layers (35)";
    return 0;
  }
  return 1;
}
