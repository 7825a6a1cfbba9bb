#include "frame_command_decode.h"

#include <cwchar>

namespace orvat {

namespace {

bool IsBlockOfAtLeast(const void* address, std::size_t bytes, HeapBlockSizeFn block_size) {
  if (address == nullptr) {
    return false;
  }
  const std::optional<std::size_t> size = block_size(address);
  return size && *size >= bytes;
}

// The title must be its own block, not the request (it would be freed twice),
// and must end within that block so that reading it stays inside.
bool IsTitleBlock(const wchar_t* title, const void* request, HeapBlockSizeFn block_size) {
  if (title == nullptr || static_cast<const void*>(title) == request) {
    return false;
  }
  const std::optional<std::size_t> size = block_size(title);
  if (!size) {
    return false;
  }
  const std::size_t units = *size / sizeof(wchar_t);
  return std::wmemchr(title, L'\0', units) != nullptr;
}

DecodedFrameCommand DecodeSetPosition(LPARAM lParam, HeapBlockSizeFn block_size) {
  const auto* request = reinterpret_cast<const FramePositionRequest*>(lParam);
  if (!IsBlockOfAtLeast(request, sizeof(FramePositionRequest), block_size)) {
    return {};
  }
  DecodedFrameCommand command;
  command.action = FrameCommandAction::kSetPosition;
  command.position = request;
  return command;
}

DecodedFrameCommand DecodeSetTitle(LPARAM lParam, HeapBlockSizeFn block_size) {
  const auto* request = reinterpret_cast<const FrameTitleRequest*>(lParam);
  if (!IsBlockOfAtLeast(request, sizeof(FrameTitleRequest), block_size)) {
    return {};
  }
  // Read once: the pointer that was checked is the one used and freed.
  const wchar_t* const title = request->title;
  if (!IsTitleBlock(title, request, block_size)) {
    return {};
  }
  DecodedFrameCommand command;
  command.action = FrameCommandAction::kSetTitle;
  command.title_request = request;
  command.title = title;
  return command;
}

}  // namespace

DecodedFrameCommand DecodeFrameCommand(WPARAM code, LPARAM lParam, HeapBlockSizeFn block_size) {
  switch (code) {
    case FRAME_CMD_SET_POSITION:
      return DecodeSetPosition(lParam, block_size);
    case FRAME_CMD_SET_TITLE:
      return DecodeSetTitle(lParam, block_size);
    case FRAME_CMD_SYNC_CONTENT: {
      DecodedFrameCommand command;
      command.action = FrameCommandAction::kSyncContent;
      return command;
    }
    default:
      return {};
  }
}

}  // namespace orvat
