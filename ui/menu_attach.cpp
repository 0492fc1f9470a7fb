// The menu attached to the current screen lives in the input context, so
// that every dialog that saves the context also saves the attached menu.
#include "ui/key_context.h"
#include "ui/menus.h"

void menu_attach(const menu_item* items, int count) {
  if (!items || count <= 0) {
    input_context_attach_menu(nullptr, 0);
    return;
  }
  input_context_attach_menu(items, count);
}
