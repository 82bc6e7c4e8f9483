#pragma once

// Dear ImGui as compiled into the plugin. The plugin draws into the host's
// context but runs its own copy of the code: every ImGui function and global
// binds inside this library, so it can neither resolve to the host's copy
// nor be resolved by it.
#if defined(__ELF__)
#  define IMGUI_API __attribute__((visibility("hidden")))
#endif
