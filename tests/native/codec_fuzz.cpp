// Randomized decoding of the standard codec under the sanitizers.
//
//   codec_fuzz [seconds [first-seed]]
//
// Each seed builds random nested values and checks that they survive
// encode-then-decode unchanged, then feeds the three decoders random bytes and
// mutations (bit flips, truncations, size-field edits, splices, ...) of valid
// encodings. Whatever a decoder accepts must encode and decode again to the
// same thing. A sanitizer report aborts the run; a broken check exits 1 with
// the seed, and "codec_fuzz 0 <seed>" replays that seed alone.

#include <embedding/encodable_value.h>
#include <embedding/standard_message_codec.h>
#include <embedding/standard_method_codec.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

// A decoder that sizes an allocation by a declared count instead of the bytes
// it holds shows up as an allocation beyond this bound; no valid value in this
// harness needs more than a few megabytes.
extern "C" const char* __asan_default_options() {
  // With allocator_may_return_null=0 an oversized request ends the run with a report. A null
  // result or an exception could otherwise pass for an ordinary rejection of the input.
  return "max_allocation_size_mb=256:allocator_may_return_null=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace orvat::test {

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using flutter::MethodCall;
using flutter::MethodEnvelope;
using flutter::StandardMessageCodec;
using flutter::StandardMethodCodec;
using Bytes = std::vector<uint8_t>;
using Random = std::mt19937_64;

constexpr int kDefaultSeconds = 20;
// A hang is a finding too; this much beyond the run's own time is one.
constexpr unsigned kHangGraceSeconds = 60;

const StandardMessageCodec& MessageCodec() { return StandardMessageCodec::GetInstance(); }
const StandardMethodCodec& MethodCodec() { return StandardMethodCodec::GetInstance(); }

// Carries a failed check from Check up to main, the one place that catches it. It is not derived
// from std::exception, and main catches nothing else, so an exception such as std::bad_alloc
// escaping a decoder terminates the process instead of being reported as a finding.
class Finding {
 public:
  explicit Finding(std::string what) : what_(std::move(what)) {}
  const std::string& what() const { return what_; }

 private:
  std::string what_;
};

std::string Hex(const Bytes& bytes) {
  // Only the first 96 bytes are printed, because callers build this text for each check, passed or
  // failed, and an encoding can run to many thousands of bytes. The total length is added when
  // something was cut.
  constexpr size_t kShown = 96;
  std::string hex;
  char digits[4];
  for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    std::snprintf(digits, sizeof digits, "%02x ", bytes[i]);
    hex += digits;
  }
  if (bytes.size() > kShown) {
    hex += "... (" + std::to_string(bytes.size()) + " bytes)";
  }
  return hex;
}

template <typename Value>
std::string Describe(const Value& value) {
  std::ostringstream text;
  text << value;
  std::string printed = text.str();
  constexpr size_t kShown = 400;
  if (printed.size() > kShown) {
    printed.resize(kShown);
    printed += "...";
  }
  return printed;
}

// Returns only if the condition holds, so the lines after a call may rely on it, such as
// dereferencing a pointer just checked against null. The message is an ordinary argument and is
// built even when the check passes.
void Check(bool condition, const std::string& what) {
  if (!condition) {
    throw Finding(what);
  }
}

// Counts what was exercised, for the closing line.
struct Totals {
  uint64_t seeds = 0;
  // Includes the round trips of accepted hostile inputs, not just those of the generated values.
  uint64_t round_trips = 0;
  // Counts the decoder calls of DecodeAll, three per input: a seed's 16 mutated and 4 random
  // inputs add 60, the four fixed cases 12. Decoding done inside the round-trip checks is not
  // counted.
  uint64_t decodes = 0;
  uint64_t accepted = 0;
};

// ---- Random values --------------------------------------------------------

size_t Below(Random& random, size_t bound) {
  // The result lies in 0 to bound - 1, so bound must be at least 1: with 0 the subtraction wraps
  // to the largest size_t. Callers guard against empty buffers or pass size + 1. How the
  // distribution maps the generator's bits is up to the standard library, so a seed is sure to
  // replay alike only with the same one.
  return std::uniform_int_distribution<size_t>(0, bound - 1)(random);
}

bool OneIn(Random& random, size_t n) { return Below(random, n) == 0; }

// Mostly small sizes, sometimes exactly at or next to the points where the
// size field changes form.
size_t RandomSize(Random& random, size_t small_bound) {
  // 253 is the last size held in a single byte; 254 and 255 need the 0xfe marker and two bytes, as
  // does 65535, the last that fits there; 65536 needs 0xff and four bytes.
  constexpr size_t kBoundaries[] = {253, 254, 255, 65535, 65536};
  if (OneIn(random, 64)) {
    const size_t size = kBoundaries[Below(random, std::size(kBoundaries))];
    // The big ones are costly under the sanitizers; keep them rare.
    if (size < 1000 || OneIn(random, 8)) {
      return size;
    }
  }
  // small_bound itself can come up, hence the + 1. A 65535 or 65536 that lost its second draw also
  // ends here, which leaves the two together a chance of 2/5 * 1/64 * 1/8, or one call in 1280.
  return Below(random, small_bound + 1);
}

// Any bit pattern, NaNs and negative zero included.
double RandomDouble(Random& random) {
  const uint64_t bits = random();
  double value;
  // Copying the bytes keeps the exact bit pattern and avoids reading an integer through a pointer
  // of another type, which is undefined.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float RandomFloat(Random& random) {
  const auto bits = static_cast<uint32_t>(random());
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string RandomString(Random& random, size_t small_bound) {
  // Any length from zero up and any byte may occur, embedded zeros and invalid UTF-8 included. The
  // round trips therefore need strings carried by length and left unvalidated.
  std::string text(RandomSize(random, small_bound), '\0');
  for (char& c : text) {
    c = static_cast<char>(random());
  }
  return text;
}

template <typename Element, typename Make>
std::vector<Element> RandomArray(Random& random, Make make) {
  std::vector<Element> elements(RandomSize(random, 12));
  for (Element& element : elements) {
    element = make();
  }
  return elements;
}

// Recursion ends because containers pass depth_left - 1 to their children, and at 0 the draw
// covers only cases 0 to 10. With depth_left 2, a list may hold a map, whose keys and values are
// then leaves. A new leaf kind must be numbered below the containers and both totals raised.
EncodableValue RandomValue(Random& random, int depth_left) {
  const size_t kinds = depth_left > 0 ? 13 : 11;  // no containers at the floor
  switch (Below(random, kinds)) {
    case 0:
      return EncodableValue();
    case 1:
      return EncodableValue(OneIn(random, 2));
    case 2:
      return EncodableValue(static_cast<int32_t>(random()));
    case 3:
      return EncodableValue(static_cast<int64_t>(random()));
    case 4:
      return EncodableValue(RandomDouble(random));
    case 5:
      return EncodableValue(RandomString(random, 20));
    case 6:
      return EncodableValue(
          RandomArray<uint8_t>(random, [&] { return static_cast<uint8_t>(random()); }));
    case 7:
      return EncodableValue(
          RandomArray<int32_t>(random, [&] { return static_cast<int32_t>(random()); }));
    case 8:
      return EncodableValue(
          RandomArray<int64_t>(random, [&] { return static_cast<int64_t>(random()); }));
    case 9:
      return EncodableValue(RandomArray<double>(random, [&] { return RandomDouble(random); }));
    case 10:
      return EncodableValue(RandomArray<float>(random, [&] { return RandomFloat(random); }));
    case 11: {
      // Long lists are lists of nulls: the size matters, not the content.
      const size_t size = RandomSize(random, 5);
      // The ordinary draw stops at 5, so a larger size is one of the boundary sizes, 253 or more.
      // Filling such a list with random children could multiply at each level of nesting.
      if (size > 5) {
        return EncodableValue(EncodableList(size));
      }
      EncodableList list;
      for (size_t i = 0; i < size; ++i) {
        list.push_back(RandomValue(random, depth_left - 1));
      }
      return EncodableValue(std::move(list));
    }
    default: {
      EncodableMap map;
      const size_t size = Below(random, 5);
      for (size_t i = 0; i < size; ++i) {
        // Since C++17 the right side of an assignment is evaluated first, so the value is drawn
        // before the key; splitting this line the other way round would change what a given seed
        // builds. A repeated key overwrites its entry, so the map may end up smaller than size.
        map[RandomValue(random, depth_left - 1)] = RandomValue(random, depth_left - 1);
      }
      return EncodableValue(std::move(map));
    }
  }
}

// ---- Round trips ----------------------------------------------------------

void CheckMessageRoundTrip(const EncodableValue& value, Totals& totals) {
  const Bytes bytes = MessageCodec().EncodeMessage(value);
  const auto decoded = MessageCodec().DecodeMessage(bytes);
  Check(decoded != nullptr, "valid message rejected: " + Hex(bytes));
  // Random doubles and floats include NaNs, so this holds only while EncodableValue's == counts a
  // NaN as equal to its decoded copy.
  Check(*decoded == value,
        "message changed in a round trip: " + Describe(value) + " became " + Describe(*decoded));
  // Comparing bytes as well catches what a value comparison could miss, such as a lost sign of
  // zero. The reference is this encoder's own output, never the hostile input a value may have
  // come from.
  Check(MessageCodec().EncodeMessage(*decoded) == bytes,
        "message encoded differently after a round trip: " + Hex(bytes));
  ++totals.round_trips;
}

void CheckCallRoundTrip(const std::string& name, const EncodableValue& value, Totals& totals) {
  const Bytes bytes =
      MethodCodec().EncodeMethodCall(MethodCall(name, std::make_unique<EncodableValue>(value)));
  const auto decoded = MethodCodec().DecodeMethodCall(bytes);
  Check(decoded != nullptr, "valid call rejected: " + Hex(bytes));
  // The order matters: the null test on arguments() must come before the dereference.
  Check(decoded->method_name() == name && decoded->arguments() != nullptr &&
            *decoded->arguments() == value,
        "call changed in a round trip: " + Hex(bytes));
  ++totals.round_trips;
}

// Compares all the fields whatever the outcome was, so a decoder that left something in the code
// or message of a success envelope would be caught.
bool SameEnvelope(const MethodEnvelope& a, const MethodEnvelope& b) {
  return a.success == b.success && a.result == b.result && a.code == b.code &&
         a.message == b.message && a.details == b.details;
}

// A success envelope is written from its result alone. Anything set in code, message or details
// would be lost here and show up as a difference in SameEnvelope.
Bytes EncodeEnvelope(const MethodEnvelope& envelope) {
  return envelope.success ? MethodCodec().EncodeSuccessEnvelope(&envelope.result)
                          : MethodCodec().EncodeErrorEnvelope(envelope.code, envelope.message,
                                                              &envelope.details);
}

void CheckEnvelopeRoundTrip(const MethodEnvelope& envelope, Totals& totals) {
  const Bytes bytes = EncodeEnvelope(envelope);
  const auto decoded = MethodCodec().DecodeEnvelope(bytes);
  Check(decoded.has_value(), "valid envelope rejected: " + Hex(bytes));
  Check(SameEnvelope(*decoded, envelope), "envelope changed in a round trip: " + Hex(bytes));
  ++totals.round_trips;
}

// ---- Hostile input --------------------------------------------------------

// Every decoder sees the bytes; whatever one accepts must survive its own
// round trip.
void DecodeAll(const Bytes& bytes, Totals& totals) {
  // The decoders run independently on the same bytes, so one input can add up to three to the
  // accepted count.
  totals.decodes += 3;
  if (const auto value = MessageCodec().DecodeMessage(bytes)) {
    ++totals.accepted;
    CheckMessageRoundTrip(*value, totals);
  }
  if (const auto call = MethodCodec().DecodeMethodCall(bytes)) {
    ++totals.accepted;
    CheckCallRoundTrip(call->method_name(), *call->arguments(), totals);
  }
  if (const auto envelope = MethodCodec().DecodeEnvelope(bytes)) {
    ++totals.accepted;
    CheckEnvelopeRoundTrip(*envelope, totals);
  }
}

// Bytes that are biased toward type tags and the size markers.
uint8_t InterestingByte(Random& random) {
  constexpr uint8_t kBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xfd, 0xfe, 0xff};
  if (OneIn(random, 2)) {
    return static_cast<uint8_t>(Below(random, 16));  // a tag, or one past
  }
  return kBytes[Below(random, std::size(kBytes))];
}

void OverwriteSizeField(Random& random, Bytes& bytes) {
  if (bytes.empty()) {
    return;
  }
  const size_t at = Below(random, bytes.size());
  // Counts from the chosen position to the end, the size field included, so as a byte count it is
  // already at least one too many. With 40 remaining the table offers 40, 41 and 40 / 8 + 1 = 6,
  // and six 8-byte elements need 48 bytes. These near misses test the bounds checks more closely
  // than the huge sizes do.
  const uint32_t remaining = static_cast<uint32_t>(bytes.size() - at);
  const uint32_t kSizes[] = {0,          1,         253,           254,
                             255,        0xffff,    0x10000,       0x7fffffff,
                             0xffffffff, remaining, remaining + 1, remaining / 8 + 1};
  const uint32_t size = kSizes[Below(random, std::size(kSizes))];
  Bytes field;
  // Small sizes are also written in longer forms than they need, low byte first: 5 becomes 05 half
  // the time, fe 05 00 a quarter, and ff 05 00 00 00 a quarter. From 254 on a single byte is
  // impossible, since 0xfe and 0xff are the markers.
  if (size < 254 && OneIn(random, 2)) {
    field = {static_cast<uint8_t>(size)};
  } else if (size <= 0xffff && OneIn(random, 2)) {
    field = {0xfe, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)};
  } else {
    field = {0xff, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
             static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
  }
  // Overwrites in place and never grows the buffer; a field that starts near the end is cut off
  // there.
  for (size_t i = 0; i < field.size() && at + i < bytes.size(); ++i) {
    bytes[at + i] = field[i];
  }
}

// Applies one random edit. other must not be the same object as bytes, because the splice resizes
// bytes before it reads other; RunSeed passes a copy, so even a donor with equal content is
// separate. Flip, set and deletion leave an empty buffer alone, as Below needs a bound of at least
// 1.
void Mutate(Random& random, Bytes& bytes, const Bytes& other) {
  switch (Below(random, 8)) {
    case 0:  // bit flip
      if (!bytes.empty()) {
        bytes[Below(random, bytes.size())] ^= static_cast<uint8_t>(1u << Below(random, 8));
      }
      break;
    case 1:  // byte set
      if (!bytes.empty()) {
        bytes[Below(random, bytes.size())] = InterestingByte(random);
      }
      break;
    case 2:  // truncation
      bytes.resize(Below(random, bytes.size() + 1));
      break;
    case 3:  // size-field edit
      OverwriteSizeField(random, bytes);
      break;
    case 4: {  // splice: this message's head on another's tail
      const size_t head = Below(random, bytes.size() + 1);
      const size_t tail = Below(random, other.size() + 1);
      bytes.resize(head);
      bytes.insert(bytes.end(), other.end() - tail, other.end());
      break;
    }
    case 5: {  // insertion
      const size_t at = Below(random, bytes.size() + 1);
      const size_t count = 1 + Below(random, 4);
      for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.begin() + at, InterestingByte(random));
      }
      break;
    }
    case 6: {  // deletion
      if (!bytes.empty()) {
        const size_t at = Below(random, bytes.size());
        // At least one byte goes and never more than remain: with 10 bytes and at = 7, count is 1
        // to 3.
        const size_t count = 1 + Below(random, bytes.size() - at);
        bytes.erase(bytes.begin() + at, bytes.begin() + at + count);
      }
      break;
    }
    default:  // trailing bytes
      bytes.push_back(InterestingByte(random));
      break;
  }
}

Bytes RandomBytes(Random& random) {
  Bytes bytes(Below(random, 48));
  for (uint8_t& byte : bytes) {
    byte = OneIn(random, 2) ? InterestingByte(random) : static_cast<uint8_t>(random());
  }
  return bytes;
}

// ---- One seed -------------------------------------------------------------

void RunSeed(uint64_t seed, Totals& totals) {
  // Everything a seed does draws from this one generator, which makes the seed enough to replay
  // it. Adding, removing or reordering a draw changes what existing seeds build.
  Random random(seed);
  const int depth = static_cast<int>(Below(random, 6));
  const EncodableValue value = RandomValue(random, depth);
  const EncodableValue other = RandomValue(random, depth);
  const std::string name = RandomString(random, 16);

  CheckMessageRoundTrip(value, totals);
  CheckCallRoundTrip(name, value, totals);
  MethodEnvelope success;
  success.success = true;
  success.result = value;
  CheckEnvelopeRoundTrip(success, totals);
  MethodEnvelope error;
  // success stays at its default, which must be false for EncodeEnvelope to take the error branch.
  error.code = name;
  error.message = RandomString(random, 16);
  error.details = other;
  CheckEnvelopeRoundTrip(error, totals);

  const Bytes valid[] = {
      MessageCodec().EncodeMessage(value),
      MessageCodec().EncodeMessage(other),
      MethodCodec().EncodeMethodCall(MethodCall(name, std::make_unique<EncodableValue>(value))),
      EncodeEnvelope(success),
      EncodeEnvelope(error),
  };
  for (int round = 0; round < 16; ++round) {
    // A copy, so each round starts from an intact encoding and stacks one to four edits on it.
    Bytes bytes = valid[Below(random, std::size(valid))];
    const Bytes& donor = valid[Below(random, std::size(valid))];
    const size_t mutations = 1 + Below(random, 4);
    for (size_t i = 0; i < mutations; ++i) {
      Mutate(random, bytes, donor);
    }
    DecodeAll(bytes, totals);
  }
  for (int round = 0; round < 4; ++round) {
    DecodeAll(RandomBytes(random), totals);
  }
}

// Inputs that no random walk is likely to build: deep nesting around the
// decoder's bound, and a bomb far beyond it.
void RunFixedCases(Totals& totals) {
  for (const size_t depth : {999u, 1000u, 1001u, 100000u}) {
    Bytes bytes;
    for (size_t i = 0; i < depth; ++i) {
      // Each pair opens a list of one element, and the 0x00 after the loop is the null in the
      // innermost one. Depth 1000 thus makes 2001 bytes.
      bytes.push_back(0x0c);
      bytes.push_back(0x01);
    }
    bytes.push_back(0x00);
    const bool accepted = MessageCodec().DecodeMessage(bytes) != nullptr;
    // Pins the decoder's bound exactly: 1000 levels must pass and 1001 must not, so a changed
    // bound has to be changed here too. The 100000 levels must be refused before recursion
    // exhausts the stack.
    Check(accepted == (depth <= 1000), "nesting of " + std::to_string(depth) + " levels " +
                                           (accepted ? "accepted" : "rejected"));
    DecodeAll(bytes, totals);
  }
}

// Sends std::cerr nowhere: the method-call decoder reports every non-string
// method name there, and hostile input has plenty.
class NullBuffer : public std::streambuf {
 protected:
  // The buffer has no storage, so each character arrives here. Returning anything but end-of-file
  // reports success and keeps the stream from entering a failed state.
  int overflow(int c) override { return traits_type::not_eof(c); }
};

// Runs as a signal handler, possibly in the middle of an allocation, so it uses only write and
// _exit; printf or exit could block on a lock the interrupted code holds.
extern "C" void OnHang(int) {
  constexpr char kMessage[] = "codec_fuzz: hang (no progress in time)\n";
  (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

bool ParseNumber(const char* text, uint64_t& number) {
  char* end = nullptr;
  number = std::strtoull(text, &end, 10);
  // Rejects empty text, which would otherwise read as 0, and trailing characters, as in "12x".
  return *text != '\0' && *end == '\0';
}

}  // namespace

}  // namespace orvat::test

int main(int argc, char** argv) {
  using namespace orvat::test;
  uint64_t seconds = kDefaultSeconds;
  uint64_t first_seed = 1;
  if (argc > 3 || (argc > 1 && !ParseNumber(argv[1], seconds)) ||
      (argc > 2 && !ParseNumber(argv[2], first_seed))) {
    std::fprintf(stderr, "usage: codec_fuzz [seconds [first-seed]]\n");
    return 2;
  }
  std::signal(SIGALRM, OnHang);
  // Set once for the whole run and never renewed: 80 seconds by default, 60 for a replay with 0.
  // The handler is installed first, since an unhandled SIGALRM ends the process without a message.
  alarm(static_cast<unsigned>(seconds) + kHangGraceSeconds);

  NullBuffer null_buffer;
  // Both ways out below put the old buffer back, because std::cerr outlives null_buffer and would
  // be left pointing at a dead object.
  std::streambuf* const saved_cerr = std::cerr.rdbuf(&null_buffer);
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  Totals totals;
  uint64_t seed = first_seed;
  // Declared outside the try block and updated before each seed runs, so that the handler can name
  // the input at fault.
  std::string where = "the fixed cases";
  try {
    RunFixedCases(totals);
    // At least one seed, so that "0 <seed>" replays it.
    do {
      where = "seed " + std::to_string(seed);
      RunSeed(seed, totals);
      ++totals.seeds;
      ++seed;
    } while (std::chrono::steady_clock::now() < deadline);
  } catch (const Finding& finding) {
    std::cerr.rdbuf(saved_cerr);
    std::fprintf(stderr, "codec_fuzz: FINDING in %s: %s\n", where.c_str(), finding.what().c_str());
    return 1;
  }
  std::cerr.rdbuf(saved_cerr);

  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // seed has already moved one past the last seed run, hence the - 1: a replay of seed 7 prints
  // "seeds 7..7".
  std::printf(
      "codec_fuzz: no findings; seeds %llu..%llu, %llu round trips, "
      "%llu decodes (%llu accepted) in %.1f s\n",
      static_cast<unsigned long long>(first_seed), static_cast<unsigned long long>(seed - 1),
      static_cast<unsigned long long>(totals.round_trips),
      static_cast<unsigned long long>(totals.decodes),
      static_cast<unsigned long long>(totals.accepted), elapsed);
  return 0;
}
