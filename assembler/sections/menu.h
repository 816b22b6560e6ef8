// The scenery menu (section 11).
#pragma once

#include "assembler/core/messages.h"

struct AssemblerState;

inline constexpr int kMenuTitleWidth = 20;
inline constexpr int kMenuEntryTextMax = 40;

// mode 1: MENU(, mode 2: MENUENTRY(
const char* handle_menu(AssemblerState& s, const char* ops, int mode);
void begin_menu_pass(AssemblerState& s);
void finish_menu_pass(AssemblerState& s);
