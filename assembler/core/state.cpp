/*
 * Closes files still open when the run's state goes away.
 */
#include "assembler/core/state.h"

AssemblerState::~AssemblerState() {
  if (macro_input) std::fclose(macro_input);
  if (include_input) std::fclose(include_input);
  if (main_input) std::fclose(main_input);
  if (output_file) std::fclose(output_file);
}
