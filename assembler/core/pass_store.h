// The per-pass collection: record store and entry table, shared by every
// section pass, plus the common single-band-list section writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AssemblerState;

inline constexpr std::size_t kRecordStoreSize = 60000;
inline constexpr int kMaxPassEntries = 800;

struct PassEntry {
  std::uint8_t kind = 0;     // sort class chosen by the statement
  std::uint32_t record = 0;  // offset of the record in the record store
  std::int32_t key = 0;      // sort key
  std::uint16_t length = 0;  // record length where the writer needs it
};

struct PassStore {
  std::unique_ptr<std::uint8_t[]> records;  // kRecordStoreSize bytes
  std::unique_ptr<PassEntry[]> entries;     // kMaxPassEntries items
  std::size_t record_pos = 0;               // next free byte of the store
  int entry_count = 0;
  std::int32_t record_bytes = 0;

  std::uint8_t* record_at(std::uint32_t offset) { return records.get() + offset; }
  std::uint8_t* next_record() { return records.get() + record_pos; }
  std::size_t free_bytes() const { return kRecordStoreSize - record_pos; }
};

// Allocates the store and the table; false when memory is short.
bool allocate_pass_store(PassStore& store);
void reset_pass_store(AssemblerState& s);

// Keeps `length` bytes at the store's next free place as a record and adds
// an entry for it. The caller has checked the limits.
void keep_record(AssemblerState& s, std::size_t length, std::uint8_t kind, std::int32_t key);

enum class BandOrder { Source, ByKind };

// Appends one section made of a single band list. `record_length` 0 means
// "each entry's own length".
void write_band_section(AssemblerState& s, const char* label, std::size_t header_field, BandOrder order,
                        std::size_t record_length, int final_zero_bytes);
