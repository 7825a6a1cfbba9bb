/* Plain C on purpose: the public headers must serve a C caller too. */
#include "raw_api_reader.h"

#include "frame/frame_command.h"

#include <string.h>

static const void* PointerAt(const void* base, size_t offset) {
  const void* value;
  memcpy(&value, (const unsigned char*)base + offset, sizeof(value));
  return value;
}

#define FUNCTION_AT(target, base, offset) \
  memcpy(&(target), (const unsigned char*)(base) + (offset), 8)

void ReadFrameApiByOffsets(const void* apiTable, RawFrameApi* api) {
  api->controlTable = PointerAt(apiTable, 0);
  api->dragTable = PointerAt(apiTable, 8);
  FUNCTION_AT(api->isStarted, api->controlTable, 0);
  FUNCTION_AT(api->getMainWindow, api->controlTable, 8);
  FUNCTION_AT(api->setShowPermitted, api->controlTable, 16);
  FUNCTION_AT(api->setMinSize, api->controlTable, 24);
  FUNCTION_AT(api->setMaxSize, api->controlTable, 32);
  FUNCTION_AT(api->setMaximizedInset, api->controlTable, 40);
  FUNCTION_AT(api->hasDpiApi, api->controlTable, 48);
  FUNCTION_AT(api->dragAppWindow, api->dragTable, 0);
}
