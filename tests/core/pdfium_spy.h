#pragma once
// Watches the calls the document model makes through one slot of the PDFium binding. The
// call still goes to the real library; the spy only records it. Restores the slot when it
// goes out of scope. One spy per slot at a time.
#include <functional>
#include <type_traits>

#include "core/library.h"
#include "pdfium/pdfium.h"

namespace corvane::test {

template <typename R, typename... A>
struct TSpyObserver {
  using Type = std::function<void(R, A...)>;
};
template <typename... A>
struct TSpyObserver<void, A...> {
  using Type = std::function<void(A...)>;
};

template <auto* Slot, typename Fn = std::remove_pointer_t<decltype(Slot)>>
class TPdfiumSpy;

template <auto* Slot, typename R, typename... A>
class TPdfiumSpy<Slot, R (*)(A...)> {
 public:
  // Called after the real function, with its result first (unless it returns nothing).
  using TObserver = typename TSpyObserver<R, A...>::Type;

  explicit TPdfiumSpy(TObserver Observer = {}) {
    // Binding the library later would overwrite the hook.
    EnsurePdfiumInitialized();
    sOriginal = *Slot;
    sObserver = std::move(Observer);
    sCalls = 0;
    *Slot = &Hook;
  }
  ~TPdfiumSpy() {
    *Slot = sOriginal;
    sObserver = nullptr;
  }
  TPdfiumSpy(const TPdfiumSpy&) = delete;
  TPdfiumSpy& operator=(const TPdfiumSpy&) = delete;

  int Calls() const { return sCalls; }

 private:
  static R Hook(A... args) {
    ++sCalls;
    if constexpr (std::is_void_v<R>) {
      sOriginal(args...);
      if (sObserver) sObserver(args...);
    } else {
      R result = sOriginal(args...);
      if (sObserver) sObserver(result, args...);
      return result;
    }
  }

  static inline R (*sOriginal)(A...) = nullptr;
  static inline TObserver sObserver;
  static inline int sCalls = 0;
};

}  // namespace corvane::test
