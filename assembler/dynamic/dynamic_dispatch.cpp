/*
 * Maps a numeric command id to the encoder that writes its instruction; the opcode comes from this
 * table or from the DynLayout constant passed along. The ids are served in pass 9 only, and the
 * result tells the caller whether the id was taken. The encoders share AssemblerState, which holds
 * the open block and the error flag, and nothing they return is used here.
 */
#include "assembler/area/area_blocks.h"
#include "assembler/core/family_dispatch.h"
#include "assembler/core/state.h"
#include "assembler/dynamic/dynamic_control.h"
#include "assembler/dynamic/dynamic_motion.h"

namespace {

// One-byte instructions.
constexpr std::uint8_t kReturnOpcode = 0x26;
constexpr std::uint8_t kSleepOpcode = 0x29;
constexpr std::uint8_t kExitOpcode = 0xFF;

}  // namespace

bool dispatch_dynamic(AssemblerState& s, int command_id, const char* ops) {
  // Tested before the id, so in another pass even a listed id yields false and writes nothing.
  if (s.pass_id != 9) return false;
  switch (command_id) {
    // True means that the id is known, not that bytes were written: with null ops or no open block
    // emit_dynamic_fields returns at once, and the result is still true.
    case 104: emit_dynamic_fields(s, ops, kPitchTo); return true;
    case 105: emit_dynamic_fields(s, ops, kBankTo); return true;
    case 106: emit_dynamic_fields(s, ops, kYawTo); return true;
    case 107: emit_dynamic_fields(s, ops, kGear); return true;
    case 108: emit_dynamic_fields(s, ops, kHeading); return true;
    case 109: emit_dynamic_fields(s, ops, kMoveX); return true;
    case 110: emit_dynamic_fields(s, ops, kMoveZ); return true;
    case 111: emit_dynamic_fields(s, ops, kMoveY); return true;
    case 112: emit_dynamic_fields(s, ops, kMoveXY); return true;
    case 113: emit_dynamic_fields(s, ops, kMoveXZ); return true;
    case 114: emit_dynamic_fields(s, ops, kMoveZY); return true;
    case 115: emit_dynamic_fields(s, ops, kAccelerateX); return true;
    case 116: emit_dynamic_fields(s, ops, kAccelerateZ); return true;
    case 117: emit_dynamic_fields(s, ops, kAccelerateY); return true;
    case 118: emit_dynamic_fields(s, ops, kMove3D); return true;
    case 119: emit_dynamic_fields(s, ops, kAccelerateXY); return true;
    case 120: emit_dynamic_fields(s, ops, kAccelerateXZ); return true;
    case 121: emit_dynamic_fields(s, ops, kAccelerateZY); return true;
    case 122: emit_dynamic_fields(s, ops, kAccelerate3D); return true;
    case 123: emit_dynamic_fields(s, ops, kTurn); return true;
    case 124: emit_dynamic_fields(s, ops, kHold); return true;
    case 65: emit_dynamic_label(s, ops, 0x24); return true;   // JUMP(
    case 67: emit_dynamic_label(s, ops, 0x25); return true;   // CALL(
    case 125: emit_dynamic_label(s, ops, 0x2A); return true;  // AWAKEN(
    // The opcode cannot be computed from the id: 139 to 141 give 2B to 2D, but 2E belongs to 126.
    case 139: handle_conditional_jump(s, ops, 0x2B); return true;
    case 140: handle_conditional_jump(s, ops, 0x2C); return true;
    case 141: handle_conditional_jump(s, ops, 0x2D); return true;
    case 126: handle_conditional_jump(s, ops, 0x2E); return true;
    case 127: handle_setcolor(s, ops); return true;
    case 128: handle_pattern(s, ops); return true;
    case 129: handle_setpos(s, ops); return true;
    case 133: handle_latref(s, ops); return true;
    case 53: emit_byte(s, ops, kReturnOpcode); return true;
    case 132: emit_byte(s, ops, kSleepOpcode); return true;
    case 130: emit_byte(s, ops, kExitOpcode); return true;
    // Ids in the gaps end here too, such as 131, which lies between two listed ones.
    default: return false;
  }
}
