#!/usr/bin/env bash
# A document window goes when its file is deleted, or replaced by another file renamed onto
# its name; other windows stay.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/deleted.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/replaced.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/kept.pdf"
cp "$FIXTURES/multipage.pdf" "$DOCS/replacement.pdf"

start_session
start_app
open_files "$DOCS" deleted.pdf replaced.pdf kept.pdf
wait_for 10 has_doc_windows 3 || fail "expected three document windows"

rm "$DOCS/deleted.pdf"
wait_no_ui "^\\s+frame\\t$DOCS/deleted.pdf\\t" 10 "the window of the deleted file stayed"
wait_no_ui "^\\s+page tab\\t$DOCS/deleted.pdf\\t" 5 "the tab of the deleted file stayed"

mv "$DOCS/replacement.pdf" "$DOCS/replaced.pdf"
wait_no_ui "^\\s+frame\\t$DOCS/replaced.pdf\\t" 10 "the window of the replaced file stayed"

only_kept() { [ "$(doc_windows | cut -f1)" = "$DOCS/kept.pdf" ]; }
wait_for 10 only_kept || fail "the other window did not stay alone: $(doc_windows)"

close_app_and_check
echo "PASS"
