#include "frame_command_decode.h"

#include <cwchar>

namespace orvat {

namespace {

bool IsBlockOfAtLeast(const void* address, std::size_t bytes, HeapBlockSizeFn blockSize) {
  if (address == nullptr) {
    return false;
  }
  const std::optional<std::size_t> size = blockSize(address);
  return size && *size >= bytes;
}

// The title must be its own block, not the request (it would be freed twice),
// and must end within that block so that reading it stays inside.
bool IsTitleBlock(const wchar_t* title, const void* request, HeapBlockSizeFn blockSize) {
  if (title == nullptr || static_cast<const void*>(title) == request) {
    return false;
  }
  const std::optional<std::size_t> size = blockSize(title);
  if (!size) {
    return false;
  }
  const std::size_t units = *size / sizeof(wchar_t);
  return std::wmemchr(title, L'\0', units) != nullptr;
}

DecodedFrameCommand DecodeSetPosition(LPARAM lParam, HeapBlockSizeFn blockSize) {
  const auto* request = reinterpret_cast<const FramePositionRequest*>(lParam);
  if (!IsBlockOfAtLeast(request, sizeof(FramePositionRequest), blockSize)) {
    return {};
  }
  DecodedFrameCommand command;
  command.action = FrameCommandAction::kSetPosition;
  command.position = request;
  return command;
}

DecodedFrameCommand DecodeSetTitle(LPARAM lParam, HeapBlockSizeFn blockSize) {
  const auto* request = reinterpret_cast<const FrameTitleRequest*>(lParam);
  if (!IsBlockOfAtLeast(request, sizeof(FrameTitleRequest), blockSize)) {
    return {};
  }
  // Read once: the pointer that was checked is the one used and freed.
  const wchar_t* const title = request->title;
  if (!IsTitleBlock(title, request, blockSize)) {
    return {};
  }
  DecodedFrameCommand command;
  command.action = FrameCommandAction::kSetTitle;
  command.titleRequest = request;
  command.title = title;
  return command;
}

}  // namespace

DecodedFrameCommand DecodeFrameCommand(WPARAM code, LPARAM lParam, HeapBlockSizeFn blockSize) {
  switch (code) {
    case FRAME_CMD_SET_POSITION:
      return DecodeSetPosition(lParam, blockSize);
    case FRAME_CMD_SET_TITLE:
      return DecodeSetTitle(lParam, blockSize);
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
