#!/usr/bin/env bash
# A tagged page over AT-SPI: the page's text follows the tags (the title, drawn last, comes
# first; the actual text replaces the spaced letters), and the headings, the figure by its
# alternative text, the list and the table are objects of the view in the tags' order.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/tagged.pdf" "$DOCS/tagged.pdf"
page() { "$PYTHON" "$E2E_DIR/page_text.py" "$@"; }
page_text_starts() {
  local text
  text=$(page text) || return 1
  [[ $text == "$1"* ]]
}

start_session
start_app "$DOCS/tagged.pdf"
wait_for 30 page_text_starts "Tagged Fixture Title" ||
  fail "the view's text does not start with the title: \"$(page text | head -c 200)\""
text=$(page text)
[[ $text == *"Corvane"* && $text != *"C o r v"* ]] || fail "the actual text is not used: \"$text\""

# The view's objects after its own widgets, in order: role and name.
objects() {
  local tree
  tree=$(ui) || return 1
  grep -P '^\s+(heading|paragraph|image|list|table)\t' <<<"$tree" | cut -f1,2 | sed 's/^ *//'
}
expected=$'heading\tTagged Fixture Title
paragraph\tFirst paragraph of the body.
image\tA red square
paragraph\tCorvane
list\tList item one
table\tCell A1
heading\tSecond heading'
objects_are() { [ "$(objects)" = "$expected" ]; }
wait_for 30 objects_are || fail "the tagged objects are not as expected: $(objects)"

echo "PASS: ${0##*/}"
