// The blend-mode shortcuts several persona tables share.
#include "commands/KeyboardAcceleratorPopulator.h"

// TODO(blend): the 34 entries.
void ToolsKeyboardAcceleratorPopulator::registerDefaultBlendModeKeys() {}
