// HPGL drawing test helper: a program read into layer 1 and its traces given back as strokes.
#include "tests/readers/hpgl_polygon_strokes.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "data/layer_store.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_polygon.h"
#include "tests/support/message_capture.h"

// Turns an HPGL program into strokes in plotter units in two ways, through the reader's stored
// traces and through an hp2xx run, so tests can compare them. Polygon and character state is reset
// and four pens are installed once per test, while layer storage is released before each program
// read.
void HpglDrawTest::SetUp() {
  HpglTest::SetUp();
  hpgl_polygon_reset();
  hpgl_chars_reset();
  install_pens(4);
}

std::vector<hpgl_stroke> HpglDrawTest::strokes(const std::string& program,
                                               std::vector<std::string>* messages) {
  // Lets a test read several programs in turn without getting the earlier traces back.
  release_layer_storage(0);
  message_capture capture;
  EXPECT_EQ(read_hpgl(program), 1);
  std::vector<hpgl_stroke> out;
  for (const std::string& line : records()) {
    char kind[16];
    unsigned flags;
    int aperture;
    long x1, y1, x2, y2;
    if (std::sscanf(line.c_str(), "L1 %15s %x %d %ld %ld %ld %ld", kind, &flags, &aperture, &x1,
                    &y1, &x2, &y2) == 7 &&
        std::string(kind) == "trace") {
      // A plotter unit is 25000 stored units, so 12500 comes back as 0.5.
      out.push_back({x1 / 25000.0, y1 / 25000.0, x2 / 25000.0, y2 / 25000.0});
    } else {
      ADD_FAILURE() << "unexpected record " << line;
    }
  }
  if (messages) {
    messages->clear();
    for (const std::string& t : texts(capture)) {
      const size_t at = t.find("): ");
      // A text without the marker is kept whole; npos + 3 would wrap round to 2 and cut its start.
      messages->push_back(at == std::string::npos ? t : t.substr(at + 3));
    }
  }
  return out;
}

std::vector<hpgl_stroke> hp2xx_strokes(const std::string& program) {
  std::vector<hpgl_stroke> out;
  char name[] = "/tmp/hpgl_oracle_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return out;
  const bool written = write(fd, program.data(), program.size()) ==
                       static_cast<ssize_t>(program.size());
  close(fd);
  std::string output;
  if (written) {
    const std::string command = std::string("hp2xx -q -t -m hpgl -f - ") + name + " 2>/dev/null";
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
      pclose(p);
    }
  }
  // Only after pclose() has waited for hp2xx, which reads the program from this file.
  std::remove(name);
  // "PU x,y" moves, "PD x,y[,x,y ...]" draws.
  std::stringstream commands(output);
  std::string command;
  double px = 0, py = 0;
  while (std::getline(commands, command, ';')) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command[0]))) {
      command.erase(0, 1);
    }
    // substr(2) below throws on a single character.
    if (command.size() < 2) continue;
    const std::string name2 = command.substr(0, 2);
    std::stringstream args(command.substr(2));
    double x, y;
    char comma;
    // For "PD10,0,10,10" the last read in the body takes the comma between the pairs; after the
    // final pair it fails and ends the loop.
    while (args >> x >> comma >> y) {
      if (name2 == "PD") out.push_back({px, py, x, y});
      px = x;
      py = y;
      args >> comma;
    }
  }
  return out;
}
