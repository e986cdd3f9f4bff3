#pragma once
// Kinds of characters in a page's text, as the keyboard and the mouse walk it.
#include <QChar>

namespace corvane {

// PDFium ends a line of the page's text with "\r\n"; either is a break.
inline bool IsLineBreak(char16_t C) {
  return C == u'\r' || C == u'\n';
}

// U+0009..U+000D, space, NEL, no-break space, and the Unicode space, line and paragraph
// separators: what separates words.
inline bool IsWhiteSpace(char16_t C) {
  return QChar(C).isSpace();
}

}  // namespace corvane
