// State of the ATIS, synthetic-scenery and menu passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Room for one encoded ATIS message, its NUL included.
inline constexpr std::size_t kAtisBufferSize = 4096;

struct NavState {
  // Encoded message of the ATIS( being read; allocated for the ATIS pass
  // only. While it is null, ATIS( does nothing.
  std::unique_ptr<std::uint8_t[]> atis_buffer;

  // Scenery menu: 0 before the first accepted MENU(, 1 after it.
  int menu_state = 0;
  bool menu_entered = false;           // set by the first accepted MENUENTRY(
  std::int32_t menu_pass_start = 0;    // output position when the menu pass began
};
