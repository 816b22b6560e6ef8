// The tordump decoder and its three writers on a file from memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/console.h"
#include "dump/decoded_file.h"
#include "dump/writers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tordump::DecodedFile f = tordump::decode_bgl(std::span<const std::uint8_t>(data, size), "fuzz.bgl");
  const tordump::WriteOptions all;
  Console out;
  Console notes;
  tordump::write_text(f, all, out);
  tordump::write_json(f, all, out);
  tordump::write_source(f, all, out, notes);
  return 0;
}
