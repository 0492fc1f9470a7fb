// The layer-list syntax of motarnex-batch's options.
#include "apps/motarnex-batch/layer_list.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

void select_layers(const std::string& text, bool flags[LAYER_COUNT]) {
  for (int i = 0; i < LAYER_COUNT; ++i) flags[i] = false;
  if (strncasecmp(text.c_str(), "all", 3) == 0 || text.find('*') != std::string::npos) {
    for (int i = 0; i < LAYER_COUNT; ++i) flags[i] = true;
    return;
  }
  const bool invert = strncasecmp(text.c_str(), "not", 3) == 0;
  const char* p = text.c_str();
  while (*p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    char* end = nullptr;
    long from = std::strtol(p, &end, 10);
    long to = from;
    p = end;
    if (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1]))) {
      to = std::strtol(p + 1, &end, 10);
      p = end;
    }
    if (to < from) std::swap(from, to);
    from = std::max(from, 1L);
    to = std::min(to, static_cast<long>(LAYER_COUNT));
    for (long n = from; n <= to; ++n) flags[n - 1] = true;
  }
  if (invert) {
    for (int i = 0; i < LAYER_COUNT; ++i) flags[i] = !flags[i];
  }
}
