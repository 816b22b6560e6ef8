#include "assembler/core/state.h"

AssemblerState::~AssemblerState() {
  close_text_input(macro_input);
  close_text_input(include_input);
  close_text_input(main_input);
  if (output_file) std::fclose(output_file);
}
