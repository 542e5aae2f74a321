/*
 * Decides whether a typed deletion confirmation matches one of the accepted words. It first
 * composes the text to NFC and then trims the characters that JavaScript's trim removes.
 */
#include "accounts/confirmation.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace qm::accounts {

namespace {

// What JavaScript's trim() removes: its WhiteSpace and LineTerminator sets.
// The zero-width space is not among them.
bool js_space(UChar32 c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      // The spaces U+2000 through U+200A, which the cases above do not list.
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

bool confirms_deletion(std::string_view typed) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* nfc = icu::Normalizer2::getNFCInstance(status);
  // If ICU fails to get the normalizer or to normalize, the text counts as not confirmed.
  if (U_FAILURE(status)) return false;
  auto text = nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                 typed.data(), static_cast<int32_t>(typed.size()))),
                             status);
  if (U_FAILURE(status)) return false;
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && js_space(text.char32At(start))) start = text.moveIndex32(start, 1);
  // Both trims step over whole code points, so a surrogate pair is never split. For input made
  // only of spaces the loops meet, the word is empty and nothing is confirmed.
  while (end > start) {
    const auto before = text.moveIndex32(end, -1);
    if (!js_space(text.char32At(before))) break;
    end = before;
  }
  std::string word;
  text.tempSubStringBetween(start, end).toUTF8String(word);
  return word == "DELETE" || word == "L\xC3\x96SCHEN";
}

}  // namespace qm::accounts
