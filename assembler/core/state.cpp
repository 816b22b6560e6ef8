#include "assembler/core/state.h"

AssemblerState::~AssemblerState() {
  if (macro_input) std::fclose(macro_input);
  if (include_input) std::fclose(include_input);
  if (main_input) std::fclose(main_input);
  // A stream of `output` is closed (and its temporary file removed) by it.
  if (output_file && output_file != output.stream()) std::fclose(output_file);
}
