#!/usr/bin/env python3
"""Checks the fuzz judge on reports shaped as the sanitizers print them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from classify import classify  # noqa: E402

PDFIUM = "/b/libpdfium.so"
BIN = "/b/fuzz_document"


def frame(n, func, source, module):
    return f"    #{n} 0x7f00000{n:04x} {func} |{source}|{module}|"


def ours(n, func):
    return frame(n, func, "/r/src/core/page.cpp", BIN)


def pdfium(n, func):
    return frame(n, func, "<null>", PDFIUM)


TAIL = [frame(90, "fuzzer::Fuzzer::ExecuteCallback(unsigned char const*, unsigned long)",
              "<null>", BIN), frame(91, "main", "<null>", BIN)]

CASES = [
    ("null read inside PDFium", "pdfium", [
        "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000 (pc 0x1)",
        frame(0, "CPDF_Object::AsStream() const", "cpdf_object.cpp", PDFIUM),
        pdfium(1, "FPDFPage_Flatten"),
        ours(2, "corvane::TPdfPage::Flatten(bool)"),
        ours(3, "LLVMFuzzerTestOneInput")] + TAIL),
    ("overflow in our code, reached through libc", "ours", [
        "==1==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6 at pc 0x1",
        frame(0, "__asan_memcpy", "/llvm/compiler-rt/lib/asan/asan_interceptors.cpp", BIN),
        ours(1, "corvane::TPdfPage::ReadText(int, int)"),
        ours(2, "LLVMFuzzerTestOneInput")] + TAIL),
    ("PDFium reaching a page our code closed", "ours", [
        "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x6 at pc 0x1",
        frame(0, "CPDF_TextPage::CountChars() const", "cpdf_textpage.cpp", PDFIUM),
        pdfium(1, "FPDFText_CountChars"),
        ours(2, "corvane::TPdfPage::GetCharCount()")] + TAIL + [
        "",
        "0x6 is located 8 bytes inside of 64-byte region",
        "freed by thread T0 here:",
        frame(0, "free", "/llvm/compiler-rt/lib/asan/asan_malloc_linux.cpp", BIN),
        frame(1, "CPDF_TextPage::~CPDF_TextPage()", "cpdf_textpage.cpp", PDFIUM),
        pdfium(2, "FPDFText_ClosePage"),
        ours(3, "corvane::TPdfPage::Close()")] + TAIL + [
        "",
        "previously allocated by thread T0 here:",
        frame(0, "malloc", "/llvm/compiler-rt/lib/asan/asan_malloc_linux.cpp", BIN),
        pdfium(1, "FPDFText_LoadPage")]),
    ("PDFium freeing and reusing within its own call", "pdfium", [
        "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x6 at pc 0x1",
        frame(0, "CPDFSDK_Widget::GetRect() const", "cpdfsdk_widget.cpp", PDFIUM),
        pdfium(1, "FORM_OnLButtonUp"),
        ours(2, "corvane::TPdfPage::FormEventLButtonUp()")] + TAIL + [
        "freed by thread T0 here:",
        frame(0, "operator delete(void*)", "/llvm/compiler-rt/lib/asan/asan_new_delete.cpp", BIN),
        frame(1, "CPDFSDK_PageView::DeleteAnnot()", "cpdfsdk_pageview.cpp", PDFIUM),
        pdfium(2, "FORM_OnLButtonUp"),
        ours(3, "corvane::TPdfPage::FormEventLButtonUp()")]),
    ("undefined behaviour", "ours", [
        "/r/src/core/page.cpp:10:5: runtime error: signed integer overflow",
        ours(0, "corvane::TPdfPage::Render()")] + TAIL),
    ("leak of PDFium's own memory", "pdfium", [
        "==1==ERROR: LeakSanitizer: detected memory leaks",
        "Direct leak of 8 byte(s) in 1 object(s) allocated from:",
        frame(0, "malloc", "/llvm/compiler-rt/lib/lsan/lsan_interceptors.cpp", BIN),
        frame(1, "CPDF_Parser::Load()", "cpdf_parser.cpp", PDFIUM),
        pdfium(2, "FPDF_LoadMemDocument64"),
        ours(3, "corvane::TPdfDocument::LoadFromMemoryBlock()")]),
    ("leak of our memory", "ours", [
        "==1==ERROR: LeakSanitizer: detected memory leaks",
        "Direct leak of 8 byte(s) in 1 object(s) allocated from:",
        frame(0, "operator new(unsigned long)", "/llvm/compiler-rt/lib/asan/asan_new_delete.cpp",
              BIN),
        ours(1, "corvane::TPdfDocument::GetPage(int)")]),
    ("hang inside PDFium", "pdfium", [
        "==1== ERROR: libFuzzer: timeout after 20 seconds",
        frame(0, "__sanitizer_print_stack_trace", "/llvm/compiler-rt/lib/asan/asan_stack.cpp", BIN),
        frame(1, "fuzzer::Fuzzer::AlarmCallback()", "<null>", BIN),
        frame(2, "__restore_rt", "<null>", "/lib/x86_64-linux-gnu/libc.so.6"),
        frame(3, "CPDF_Parser::ParseIndirectObject()", "cpdf_parser.cpp", PDFIUM),
        pdfium(4, "FPDF_LoadPage"),
        ours(5, "corvane::TPdfDocument::GetPage(int)")] + TAIL),
    ("crash inside Qt, called by the page view", "ours", [
        "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000008 (pc 0x1)",
        frame(0, "QImage::bits()", "<null>", "/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6"),
        frame(1, "corvane::TPdfControl::DrawPageContent(QImage&, int, int, corvane::TPdfPage&)",
              "/r/src/control/pdf_control.cpp", "/b/fuzz_view"),
        frame(2, "QWidget::event(QEvent*)", "<null>", "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6"),
        ours(3, "LLVMFuzzerTestOneInput")] + TAIL),
    ("hang inside PDFium, stopped in a comparison the fuzzer watches", "pdfium", [
        "==1== ERROR: libFuzzer: timeout after 11 seconds",
        frame(0, "__sanitizer_print_stack_trace", "/llvm/compiler-rt/lib/asan/asan_stack.cpp", BIN),
        frame(1, "fuzzer::TracePC::AddValueForMemcmp(void*, void const*, void const*)", "<null>",
              BIN),
        frame(2, "MemcmpInterceptorCommon(void*, int (*)(void const*, void const*, unsigned long))",
              "<null>", BIN),
        frame(3, "__interceptor_memcmp", "<null>", BIN),
        frame(4, "CPDF_Dictionary::KeyExist() const", "cpdf_dictionary.cpp", PDFIUM),
        pdfium(5, "FPDF_ImportPages"),
        ours(6, "corvane::TPdfDocument::ImportPages()")] + TAIL),
    ("memory limit without a stack", "unknown", [
        "==1== ERROR: libFuzzer: out-of-memory (used: 2600Mb; exceeds: 2560Mb)"]),
    ("clean run", "none", ["Executed x in 3 ms"]),
]


def main():
    failed = 0
    for name, want, lines in CASES:
        got = classify("\n".join(lines))[0]
        if got != want:
            failed += 1
            print(f"classify: {name}: got {got}, want {want}", file=sys.stderr)
    if not failed:
        print(f"classify: all {len(CASES)} reports judged right")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
