// Shared by the edit modules: the discard of the viewer's zoom captures
// through its installed hook.
#pragma once

void edit_discard_captures();
