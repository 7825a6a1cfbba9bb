// An owning COM interface pointer: one reference, released when it goes.
#ifndef ORVAT_BASE_COM_PTR_H_
#define ORVAT_BASE_COM_PTR_H_

#include <windows.h>
#include <unknwn.h>

namespace orvat {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = other.pointer_;
      other.pointer_ = nullptr;
    }
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already holds.
  static ComPtr Adopt(Interface* pointer) {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // For out-parameters: releases what is held and lends the slot.
  Interface** Put() {
    Reset();
    return &pointer_;
  }

  void Reset() {
    if (pointer_ != nullptr) {
      Interface* released = pointer_;
      pointer_ = nullptr;
      released->Release();
    }
  }

  // Asks the object for another of its interfaces.
  template <typename Other>
  HRESULT As(REFIID iid, ComPtr<Other>& other) const {
    return pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.Put()));
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace orvat

#endif  // ORVAT_BASE_COM_PTR_H_
