#pragma once
// Secrets (passwords) held only as long as they are needed: their memory is overwritten before
// it is given back, so that a later reader of freed memory or a core dump does not find them.
#include <string>

namespace corvane {

// Overwrites every byte of Text's buffer (its spare capacity included) and empties it.
void WipeString(std::string& Text);

// A UTF-8 secret that wipes its buffer when it goes.
class TSecretString {
 public:
  TSecretString() = default;
  explicit TSecretString(std::string Text) : FText(std::move(Text)) {}
  ~TSecretString() { WipeString(FText); }
  // A short string lives inside the object: the moved-from one is wiped too.
  TSecretString(TSecretString&& Other) noexcept : FText(std::move(Other.FText)) {
    WipeString(Other.FText);
  }
  TSecretString(const TSecretString&) = delete;
  TSecretString& operator=(const TSecretString&) = delete;
  TSecretString& operator=(TSecretString&&) = delete;

  const std::string& Value() const { return FText; }
  operator const std::string&() const { return FText; }
  std::string& Value() { return FText; }

 private:
  std::string FText;
};

}  // namespace corvane
