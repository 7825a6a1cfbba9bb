#ifndef ORVAT_EMBEDDING_CODEC_VALUE_SERIALIZER_H_
#define ORVAT_EMBEDDING_CODEC_VALUE_SERIALIZER_H_

#include <embedding/encodable_value.h>

#include "byte_reader.h"
#include "byte_writer.h"

namespace flutter::codec {

// How many lists and maps may enclose one another in a decoded message. The
// decoder recurses once per level, so without a bound a short hostile message
// of nested list headers would exhaust the stack.
constexpr int kMaxNestingDepth = 1000;

// Appends the standard encoding of value.
void WriteValue(ByteWriter& writer, const EncodableValue& value);

// Reads one value; false on any malformed or truncated encoding, with out and
// the reader's position then unspecified.
bool ReadValue(ByteReader& reader, EncodableValue& out);

}  // namespace flutter::codec

#endif  // ORVAT_EMBEDDING_CODEC_VALUE_SERIALIZER_H_
