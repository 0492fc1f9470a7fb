// The configuration's file dialogs and the Configure menu: loading a .PED
// file with the lists and rack it names, saving it, the changed-configuration
// question, and the settings that have no other home (bed size, reminder,
// display type, speaker, mouse).
#pragma once

// 1 loaded, 0 not loaded, -1 cancelled; an empty `name` asks for the file.
int load_configuration(const char* name);
// The loading itself, without the save questions: `name` (extension PED
// added) becomes the configuration's file; the lists and rack it names are
// loaded. 1 loaded, 0 not (after its message; the previous name is back).
// An empty `name` (a "-" argument with nothing after it) names no file: it
// fails with 'error reading ".PED"'.
int config_load_named(const char* name);
// 1 saved, 0 not saved.
int save_configuration();
// 1 unchanged, saved or answered No; -1 for Esc.
int ask_save_configuration();
// The Configure pop-up under the main menu item at `column`: 0, or the Left
// or Right arrow that moves the menu bar on.
int configure_menu(int column);

// The display type, the screen geometry and the aspect ratio from the
// configuration in force.
void config_apply_display();

// Test support: the pop-up's last item.
void configure_menu_reset();
