/* Plain C on purpose: the public headers must serve a C caller too. */
#include "raw_api_reader.h"

#include "frame/frame_command.h"

#include <string.h>

/* Copies the bytes out, so the address needs no alignment and no type is assumed for what lies
   there. */
static const void* PointerAt(const void* base, size_t offset) {
  const void* value;
  memcpy(&value, (const unsigned char*)base + offset, sizeof(value));
  return value;
}

/* Copied as bytes because ISO C defines no conversion from an object pointer to a function
   pointer. The target must be 8 bytes wide. */
#define FUNCTION_AT(target, base, offset) \
  memcpy(&(target), (const unsigned char*)(base) + (offset), 8)

void ReadFrameApiByOffsets(const void* api_table, RawFrameApi* api) {
  api->control_table = PointerAt(api_table, 0);
  api->drag_table = PointerAt(api_table, 8);
  /* Needs both table pointers read above. Slots are 8 bytes apart: the fifth, set_max_size, lies
     at 4 * 8 = 32. */
  FUNCTION_AT(api->is_started, api->control_table, 0);
  FUNCTION_AT(api->get_main_window, api->control_table, 8);
  FUNCTION_AT(api->set_show_permitted, api->control_table, 16);
  FUNCTION_AT(api->set_min_size, api->control_table, 24);
  FUNCTION_AT(api->set_max_size, api->control_table, 32);
  FUNCTION_AT(api->set_maximized_inset, api->control_table, 40);
  FUNCTION_AT(api->has_dpi_api, api->control_table, 48);
  FUNCTION_AT(api->drag_app_window, api->drag_table, 0);
}
