// The critical-error question of the DOS file services.
#include "ui/disk_error.h"

#include <cctype>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "ui/help_line.h"
#include "ui/key_sound.h"

const char* const TXT_DISK_ERROR = "device not ready, or other error:";

namespace {

struct answer_choice {
  int allow;
  const char* label;
  int answer;
};
const answer_choice CHOICES[] = {
    {DOS_ALLOW_RETRY, "Retry", DOS_ANSWER_RETRY},
    {DOS_ALLOW_IGNORE, "Ignore", DOS_ANSWER_IGNORE},
    {DOS_ALLOW_FAIL, "Fail", DOS_ANSWER_FAIL},
};

struct disk_error_state {
  bool installed = false;
  bool exit_registered = false;
  dos_critical_error_handler previous = nullptr;
};
disk_error_state disk;

void remove_at_exit() { disk_error_remove(); }

}  // namespace

std::string disk_error_question(int allowed) {
  std::string text = TXT_DISK_ERROR;
  bool first = true;
  for (const auto& c : CHOICES) {
    if (!(allowed & c.allow)) continue;
    if (!first) text += ",";
    first = false;
    text += std::string(" {") + c.label[0] + "}" + (c.label + 1);
  }
  return text + "?";
}

int disk_error_ask(int allowed, const char* /*device*/) {
  // Nothing allowed at all: failing is all the system can do.
  if (!(allowed & (DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL))) return DOS_ANSWER_FAIL;
  const std::string previous = ui_help_line_text();
  ui_help_line_show(disk_error_question(allowed).c_str());
  beep(3);
  int answer = -1;
  while (answer < 0) {
    const bios_key k = keyboard_read();
    const int typed = std::toupper(k.character);
    for (const auto& c : CHOICES)
      if ((allowed & c.allow) && typed == c.label[0]) answer = c.answer;
  }
  ui_help_line_show(previous.c_str());
  return answer;
}

void disk_error_install() {
  // Set again when installed already: a service installer or a reset of the
  // DOS file services may have removed it since. What was in force before
  // it is remembered, unless that was this handler itself.
  const dos_critical_error_handler current = dos_critical_error_set_hook(disk_error_ask);
  if (current != disk_error_ask) disk.previous = current;
  disk.installed = true;
  if (!disk.exit_registered) {
    disk.exit_registered = true;
    std::atexit(remove_at_exit);
  }
}

void disk_error_remove() {
  if (!disk.installed) return;
  dos_critical_error_set_hook(disk.previous);
  disk.previous = nullptr;
  disk.installed = false;
}

int disk_error_installed() { return disk.installed ? 1 : 0; }
