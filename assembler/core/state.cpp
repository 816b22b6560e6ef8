#include "assembler/core/state.h"

AssemblerState::~AssemblerState() {
  close_text_input(macro_input);
  close_text_input(include_input);
  close_text_input(main_input);
  // A stream of `output` is closed (and its temporary file removed) by it.
  if (output_file && output_file != output.stream()) std::fclose(output_file);
}
