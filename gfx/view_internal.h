// What the navigation files share: the overlays that follow the cursor,
// declared with the rest of the navigation.
#pragma once

#include "gfx/view_navigation.h"
