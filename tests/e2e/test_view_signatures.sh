#!/usr/bin/env bash
# Signed files: a valid signature shows the bar 「署名: 山田太郎（有効）」 above the page; its button
# opens the side pane's 署名 tab, whose list names the signer with both verdicts and what the
# signature covers, and × closes the bar. A file changed after signing shows 「署名の後に変更されて
# います」 and says in the tab that pages were changed; one whose signed bytes were changed shows
# 「署名が無効です」. All read through the accessibility tree. The files are signed at test time.
source "$(dirname "$0")/e2e_lib.sh" "$@"

python3 "$FIXTURES/make_signed_fixtures.py" "$DOCS" >/dev/null || fail "cannot make the signed files"

bar_says() { wait_ui "^\\s+label\\t\\Q$1\\E\\t" 30 "the bar does not say \"$1\""; }
open_details() {
  click_at_centre "$(extents_of 'push button' '署名の詳細')"
  wait_ui '^\s+page tab\t署名\t' 10 "the button did not show the 署名 tab"
  wait_ui '^\s+list\t署名\t' 10 "the 署名 tab shows no list"
}
# Closes the document window and opens Name of the signed files in its place.
open_instead() {
  xdotool key ctrl+w
  wait_for 30 has_doc_windows 0 || fail "the document before $1 did not close"
  hand_over "$DOCS/$1"
  wait_for 30 has_doc_windows 1 || fail "$1 did not open"
}
# A list item of the 署名 tab holding every one of the texts given.
signature_item_has() {
  local tree item
  tree=$(ui) || return 1
  item=$(grep -P '^\s+list item\t' <<<"$tree" | grep -F "$1") || return 1
  shift
  for text in "$@"; do grep -qF "$text" <<<"$item" || return 1; done
}

start_session
start_app "$DOCS/valid.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
bar_says "署名: 山田太郎（有効）"
ui_has '^\s+page tab\t署名\t' && fail "the 署名 tab shows before it is asked for"
open_details
wait_for 10 signature_item_has "山田太郎" "署名: 有効" "証明書: 発行者を確認できません（失効は確認していません）" \
  "範囲: 文書全体" || fail "the 署名 list does not give the signer, the verdicts and the coverage"
# The list has the focus: the reader goes on from there by keyboard.
wait_ui '^\s+list item\t山田太郎[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the signature is not focused"
click_at_centre "$(extents_of 'push button' '閉じる')"
wait_no_ui "^\\s+label\\t署名: 山田太郎" 10 "× did not close the bar"

# Then a file with its page changed after signing, in place of the first.
open_instead updated_pages.pdf
bar_says "署名の後に変更されています"
open_details
wait_for 10 signature_item_has "山田太郎" "署名: 有効" "範囲: 署名の後にページが変更されています" ||
  fail "the 署名 list does not say that pages were changed after signing"

open_instead digest_mismatch.pdf
bar_says "署名が無効です"

close_app_and_check
echo "PASS"
