// Decides what a WM_FRAME_COMMAND asks for and whether its blocks may be
// trusted. Any process on the desktop can send the message with any lParam, so
// a request is carried out only when each block it names is a live block of
// this process's default heap that is large enough, and a title ends inside
// its own block. Anything else is ignored and nothing is freed.
#ifndef ORVAT_FRAME_FRAME_COMMAND_DECODE_H_
#define ORVAT_FRAME_FRAME_COMMAND_DECODE_H_

#include <windows.h>

#include <cstddef>
#include <optional>

#include "frame/frame_command.h"

namespace orvat {

enum class FrameCommandAction { kIgnore, kSetPosition, kSetTitle, kSyncContent };

struct DecodedFrameCommand {
  FrameCommandAction action = FrameCommandAction::kIgnore;
  const FramePositionRequest* position = nullptr;    // kSetPosition: the block to free
  const FrameTitleRequest* title_request = nullptr;  // kSetTitle: the block to free
  const wchar_t* title = nullptr;                    // kSetTitle: text, its own block
};

// Size of the live heap block that starts exactly at `address`, or nothing.
using HeapBlockSizeFn = std::optional<std::size_t> (*)(const void* address);

DecodedFrameCommand DecodeFrameCommand(WPARAM code, LPARAM lParam, HeapBlockSizeFn block_size);

}  // namespace orvat

#endif  // ORVAT_FRAME_FRAME_COMMAND_DECODE_H_
