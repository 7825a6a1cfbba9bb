#include "handover_section.h"

#include <cstring>
#include <new>
#include <utility>

#include "base/system_error.h"
#include "install_identity.h"

namespace orvat {

namespace {

volatile LONG* ClaimWord(void* view) noexcept {
  return reinterpret_cast<volatile LONG*>(static_cast<uint8_t*>(view) + kHandoverClaimOffset);
}

// The process a notice names, opened to take handles out of it; null unless
// it is another process than this one and runs this install.
UniqueHandle OpenSender(DWORD process_id) noexcept {
  if (process_id == GetCurrentProcessId()) return UniqueHandle();
  UniqueHandle process(
      OpenProcess(PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (process == nullptr) {
    ReportSystemFailure("OpenProcess", GetLastError());
    return UniqueHandle();
  }
  if (!RunsThisInstall(process.get())) return UniqueHandle();
  return process;
}

bool IsReadWrite(DWORD protection) noexcept {
  constexpr DWORD kWritable =
      PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return (protection & kWritable) != 0 && (protection & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// Grows `committed`, the run of the view from its start that lies in
// committed memory this process may read and write, until it holds `needed`
// bytes; false when the view ends, or a page that is not, comes first.
bool ExtendCommitted(const uint8_t* view, uint64_t needed, size_t& committed) noexcept {
  while (committed < needed) {
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(view + committed, &region, sizeof(region)) == 0) {
      ReportSystemFailure("VirtualQuery", GetLastError());
      return false;
    }
    if (region.AllocationBase != view || region.State != MEM_COMMIT ||
        !IsReadWrite(region.Protect)) {
      return false;
    }
    committed += region.RegionSize;
  }
  return true;
}

}  // namespace

LONG MappedSection::SwapClaim(HandoverClaim from, HandoverClaim to) const noexcept {
  return InterlockedCompareExchange(ClaimWord(view.get()), to, from);
}

LONG MappedSection::Claim() const noexcept {
  return InterlockedCompareExchange(ClaimWord(view.get()), kClaimOpen, kClaimOpen);
}

std::optional<MappedSection> LeaveHandoverMessage(const uint8_t* message, size_t size) noexcept {
  const uint64_t length = size;
  const uint64_t total = kHandoverMessageOffset + length;
  MappedSection left;
  left.section.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                        static_cast<DWORD>(total >> 32), static_cast<DWORD>(total),
                                        nullptr));
  if (left.section == nullptr) {
    ReportSystemFailure("CreateFileMappingW", GetLastError());
    return std::nullopt;
  }
  left.view.reset(MapViewOfFile(left.section.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  if (left.view == nullptr) {
    ReportSystemFailure("MapViewOfFile", GetLastError());
    return std::nullopt;
  }
  // A new section is all zero: the claim is open.
  auto* bytes = static_cast<uint8_t*>(left.view.get());
  std::memcpy(bytes + kHandoverLengthOffset, &length, sizeof(length));
  if (size != 0) std::memcpy(bytes + kHandoverMessageOffset, message, size);
  return left;
}

std::optional<ReceivedHandover> ReceiveHandover(const HandoverNotice& notice,
                                                size_t limit) noexcept {
  if (notice.reserved != 0) return std::nullopt;
  const UniqueHandle sender = OpenSender(notice.sender_process_id);
  if (sender == nullptr) return std::nullopt;
  // With the sender's own access to it, no more: a handle it may only read
  // maps for nothing here.
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(sender.get(),
                       reinterpret_cast<HANDLE>(static_cast<uintptr_t>(notice.section)),
                       GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    ReportSystemFailure("DuplicateHandle", GetLastError());
    return std::nullopt;
  }
  ReceivedHandover received;
  received.section.section.reset(duplicate);
  // Fails for anything but a section this process may read and write.
  received.section.view.reset(MapViewOfFile(duplicate, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  if (received.section.view == nullptr) {
    ReportSystemFailure("MapViewOfFile", GetLastError());
    return std::nullopt;
  }
  const auto* bytes = static_cast<const uint8_t*>(received.section.view.get());
  // Nothing is read before it is known to be there: on Windows a page the
  // sender reserved and never committed faults when it is read.
  size_t committed = 0;
  if (!ExtendCommitted(bytes, kHandoverMessageOffset, committed)) return std::nullopt;
  // Given up by its sender, or taken by a window already.
  if (received.section.Claim() != kClaimOpen) return std::nullopt;
  uint64_t length = 0;
  std::memcpy(&length, bytes + kHandoverLengthOffset, sizeof(length));
  if (length > limit || !ExtendCommitted(bytes, kHandoverMessageOffset + length, committed)) {
    return std::nullopt;
  }
  received.size = static_cast<size_t>(length);
  received.message.reset(new (std::nothrow) uint8_t[received.size == 0 ? 1 : received.size]);
  if (received.message == nullptr) return std::nullopt;
  std::memcpy(received.message.get(), bytes + kHandoverMessageOffset, received.size);
  // Only the claim is touched from here on: the rest of the view goes, so
  // that the sender's pages do not count for the window any more.
  received.section.view.reset(
      MapViewOfFile(duplicate, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kHandoverMessageOffset));
  if (received.section.view == nullptr) {
    ReportSystemFailure("MapViewOfFile", GetLastError());
    return std::nullopt;
  }
  return received;
}

}  // namespace orvat
